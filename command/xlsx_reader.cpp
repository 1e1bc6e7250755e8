// Office Open XML: xl/workbook.xml lists the sheets, xl/_rels/workbook.xml.rels says
// which entry holds each, xl/sharedStrings.xml the texts cells refer to by number, and
// xl/styles.xml which number formats show a number as a date.
#include "command/sheet_cells.h"
#include "command/workbook_reader.h"
#include "command/xml_entry.h"

#include <map>
#include <set>

namespace korvalen {

namespace {

// The local name of "uri|local".
std::string_view local(std::string_view name) {
    // Elements are matched by local name alone, so the namespace a file declares makes no
    // difference: "uri|row" and "row" both give "row".
    const std::size_t bar = name.rfind('|');
    return bar == std::string_view::npos ? name : name.substr(bar + 1);
}

// A sheet as the workbook lists it; `relation` is the key under which RelationsHandler stores the
// entry's path.
struct SheetEntry {
    std::string name;
    std::string relation;
};

struct WorkbookHandler : XmlHandler {
    // Kept in document order, because the sheet option is an index into this list.
    std::vector<SheetEntry> sheets;
    void start(std::string_view name, const char** attributes) override {
        if (local(name) != "sheet")
            return;
        SheetEntry sheet;
        sheet.name = std::string(attribute(attributes, "name").value_or(""));
        // Attributes come as name and value pairs ending in a null pointer, hence the step of two.
        // The relation id carries a namespace, so it is compared by local name; sheetId does not
        // match.
        for (const char** a = attributes; *a; a += 2)
            if (local(a[0]) == "id")
                sheet.relation = a[1];
        sheets.push_back(std::move(sheet));
    }
    void end(std::string_view) override {}
};

struct RelationsHandler : XmlHandler {
    std::map<std::string, std::string> targets; // id -> entry, from the archive's root
    std::string sharedStrings, styles;
    void start(std::string_view name, const char** attributes) override {
        if (local(name) != "Relationship")
            return;
        std::string target(attribute(attributes, "Target").value_or(""));
        // A leading slash means a path from the archive's root; otherwise the path is relative to
        // xl/. Both /xl/styles.xml and styles.xml become xl/styles.xml, the form in which entries
        // are looked up.
        target = target.rfind('/', 0) == 0 ? target.substr(1) : "xl/" + target;
        const std::string_view type = attribute(attributes, "Type").value_or("");
        // Only the end of the type is compared, because the part before it differs between the
        // variants of the format.
        if (type.ends_with("/sharedStrings"))
            sharedStrings = target;
        if (type.ends_with("/styles"))
            styles = target;
        targets[std::string(attribute(attributes, "Id").value_or(""))] = target;
    }
    void end(std::string_view) override {}
};

// Builds the table that cells of type "s" index. Each <si> opens one string even if it stays
// empty, since a skipped one would shift every later index.
struct SharedStringsHandler : XmlHandler {
    std::vector<std::string> strings;
    ByteBudget* budget = nullptr;
    int phonetic = 0; // inside <rPh>: a reading aid, not the text
    bool inText = false;
    void start(std::string_view name, const char**) override {
        const std::string_view n = local(name);
        if (n == "si")
            strings.emplace_back();
        else if (n == "rPh")
            ++phonetic;
        else if (n == "t")
            inText = phonetic == 0 && !strings.empty();
    }
    void end(std::string_view name) override {
        const std::string_view n = local(name);
        if (n == "rPh")
            --phonetic;
        else if (n == "t")
            inText = false;
    }
    // Appends, because one string may consist of several formatted runs, each with its own <t>,
    // and the parser may deliver a single run in pieces.
    void text(std::string_view s) override {
        if (inText)
            strings.back() += s;
    }
};

// Built-in number formats that show a date or a time (ECMA-376, 18.8.30, with the
// East Asian ones).
bool builtInDateFormat(int id, bool& time) {
    // `time` marks a subset of the formats accepted below: 20 is a time, while 14 and 22 are
    // dates, the latter with a time of day.
    time = (id >= 18 && id <= 21) || (id >= 45 && id <= 47);
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// A format code shows a date or a time when, outside quoted text, escapes and
// bracketed sections such as [$€-407] or [Red], it has a date or time letter.
bool dateFormatCode(std::string_view code, bool& time) {
    bool date = false;
    time = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            // Jumps to the closing quote, so that letters of a literal such as "days" are not
            // taken for date letters. Without a closing quote the scan ends with what was found so
            // far.
            i = code.find('"', i + 1);
            if (i == std::string_view::npos)
                break;
        } else if (c == '\\' || c == '_' || c == '*') {
            // These three characters act on the one that follows, which is then not a format
            // letter and is skipped.
            ++i;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i);
            // If the bracket is never closed, `close` is npos and substr cuts the count to what
            // remains. Skipping the section matters for [Red]0.00, whose d would otherwise make a
            // plain number a date.
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            // [h], [mm], [ss]: elapsed time.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                time = true;
            if (close == std::string_view::npos)
                break;
            i = close;
        } else if (std::string_view("dDyY").find(c) != std::string_view::npos) {
            date = true;
        } else if (std::string_view("hHsS").find(c) != std::string_view::npos) {
            time = true;
        } else if (c == 'm' || c == 'M') {
            date = true; // month, or minutes next to h or s: a date or a time either way
        }
    }
    // The flag only chooses the word in the message; a true result rejects the cell either way.
    if (date && time)
        time = false; // a date with its time is a date
    return date || time;
}

// A cell's style number is an index into `formats`, which gives a number format id; the id is then
// looked up in `codes` or among the built-in formats.
struct StylesHandler : XmlHandler {
    std::map<int, std::string> codes;
    std::vector<int> formats; // cellXfs: the number format of each style
    // <xf> elements also occur in other lists of the styles part. Counting those would shift the
    // indices that cells use.
    bool inCellXfs = false;
    void start(std::string_view name, const char** attributes) override {
        const std::string_view n = local(name);
        if (n == "numFmt")
            codes[std::atoi(std::string(attribute(attributes, "numFmtId").value_or("0")).c_str())] =
                std::string(attribute(attributes, "formatCode").value_or(""));
        else if (n == "cellXfs")
            inCellXfs = true;
        else if (n == "xf" && inCellXfs)
            formats.push_back(
                std::atoi(std::string(attribute(attributes, "numFmtId").value_or("0")).c_str()));
    }
    void end(std::string_view name) override {
        if (local(name) == "cellXfs")
            inCellXfs = false;
    }
    // What a style makes of a number: nothing, a date or a time.
    const char* dateKind(std::size_t style) const {
        // A style outside the table counts as a plain number. This also covers a workbook with no
        // styles part, where the table is empty.
        if (style >= formats.size())
            return nullptr;
        const int id = formats[style];
        bool time = false;
        const auto code = codes.find(id);
        // A code defined by the file takes precedence over the built-in meaning of the same id.
        const bool isDate =
            code != codes.end() ? dateFormatCode(code->second, time) : builtInDateFormat(id, time);
        return isDate ? (time ? cellKinds::time : cellKinds::date) : nullptr;
    }
};

// Reads the sheet as a stream: start() resets the state of a cell, text() fills the buffer that
// `into` selects, and end() hands the finished cell to finishCell. The referenced tables must be
// complete before parsing starts and must outlive the handler.
struct SheetHandler : XmlHandler {
    SheetCells& cells;
    const std::vector<std::string>& strings;
    const StylesHandler& styles;
    const std::string& separator;
    SheetHandler(SheetCells& c, const std::vector<std::string>& s, const StylesHandler& st,
                 const std::string& sep)
        : cells(c), strings(s), styles(st), separator(sep) {}

    std::uint64_t row = 0, col = 0; // the next row and cell, when they give no reference
    bool inRow = false;
    // The cell being read.
    std::string type;
    std::size_t style = 0;
    std::string value, formula, inline_;
    bool hasValue = false, hasFormula = false;
    enum class Into { nothing, value, formula, inlineText } into = Into::nothing;
    int phonetic = 0;

    // Only the first failure is kept, so the message names the earliest problem even if later
    // cells fail too.
    void fail(MatrixFileFailure f) {
        if (!failure)
            failure = std::move(f);
    }
    void start(std::string_view name, const char** attributes) override {
        const std::string_view n = local(name);
        if (n == "row") {
            if (auto r = attribute(attributes, "r")) {
                // A row number alone is not a cell name, so a column letter is put in front to
                // reuse the same parser and its checks: "7" is parsed as A7.
                const auto parsed = parseCellName("A" + std::string(*r));
                if (!parsed)
                    return fail(corruptFile("a row numbered '" + std::string(*r) + "'"));
                row = parsed->first;
            }
            // Cells without a reference are counted from the first column of their row.
            col = 0;
            inRow = true;
        } else if (n == "c") {
            // A reference sets both coordinates, so gaps in a sparse row are honoured and the
            // counting goes on from this cell.
            if (auto r = attribute(attributes, "r")) {
                const auto parsed = parseCellName(*r);
                if (!parsed)
                    return fail(corruptFile("a cell named '" + std::string(*r) + "'"));
                row = parsed->first;
                col = parsed->second;
            }
            // A cell without a type is a number, and one without a style uses style 0.
            type = std::string(attribute(attributes, "t").value_or("n"));
            style = std::size_t(std::strtoull(
                std::string(attribute(attributes, "s").value_or("0")).c_str(), nullptr, 10));
            // The buffers are shared by all cells. Without the reset an empty cell would inherit
            // the content of the previous one.
            value.clear();
            formula.clear();
            inline_.clear();
            hasValue = hasFormula = false;
        } else if (n == "v") {
            into = Into::value;
            hasValue = true;
        } else if (n == "f") {
            into = Into::formula;
            hasFormula = true;
        } else if (n == "rPh") {
            ++phonetic;
        } else if (n == "t" && type == "inlineStr" && phonetic == 0) {
            // Inline text may come in several <t> runs, which are joined; phonetic readings are
            // left out, as in the shared strings.
            into = Into::inlineText;
        } else if (n == "mergeCell") {
            const std::string_view ref = attribute(attributes, "ref").value_or("");
            const std::size_t colon = ref.find(':');
            // For B2:C4 the two corners are parsed apart. A reference without a colon has npos
            // here, so substr takes all of it and the area is a single cell. An unreadable
            // reference is ignored and does not fail the file.
            const auto first = parseCellName(ref.substr(0, colon));
            const auto last =
                colon == std::string_view::npos ? first : parseCellName(ref.substr(colon + 1));
            if (first && last)
                cells.merge(first->first, first->second, last->first, last->second);
        }
    }
    void text(std::string_view s) override {
        switch (into) {
        case Into::value:
            // The parser may split one value over several calls, so the pieces are appended.
            value += s;
            break;
        case Into::formula:
            formula += s;
            break;
        case Into::inlineText:
            inline_ += s;
            break;
        case Into::nothing:
            break;
        }
    }
    void end(std::string_view name) override {
        const std::string_view n = local(name);
        if (n == "v" || n == "f" || n == "t") {
            into = Into::nothing;
        } else if (n == "rPh") {
            --phonetic;
        } else if (n == "row") {
            // A following row without a number takes the next place, counted from the last row or
            // cell reference seen.
            ++row;
            inRow = false;
        } else if (n == "c") {
            // The value, formula and inline text are children of the cell, so all of them are
            // known only at its closing tag.
            finishCell();
            ++col;
        }
    }
    // Turns the collected pieces into the text of one grid cell according to its type. It ends in
    // one of three ways: the text is put into the grid, a failure is recorded, or an empty cell is
    // passed over.
    void finishCell() {
        std::string text;
        if (type == "s") {
            if (!hasValue)
                return;
            const std::size_t index = std::size_t(std::strtoull(value.c_str(), nullptr, 10));
            // The index comes from the file, so it is checked before use. With no shared strings
            // part the table is empty and every such index fails here.
            if (index >= strings.size())
                return fail(corruptFile("cell " + cellName(row, col) + " names a missing text"));
            text = strings[index];
        } else if (type == "str") {
            text = value;
        } else if (type == "inlineStr") {
            text = inline_;
        } else if (type == "b") {
            return fail(cellNotNumber(row, col, cellKinds::boolean));
        } else if (type == "e") {
            return fail(cellNotNumber(row, col, std::string(cellKinds::error) + " " + value));
        } else if (type == "d") {
            return fail(cellNotNumber(row, col, cellKinds::date));
        } else {
            // The formula is tried before the stored value, which is a rounded decimal: a cell
            // with =1/3 stores something like 0.3333333333333333. When a fraction is recognised,
            // neither the value nor the style is consulted.
            if (hasFormula)
                if (auto fraction = exactFractionFormula(formula)) {
                    text = *fraction;
                    if (auto f = cells.put(row, col, std::move(text)))
                        fail(*f);
                    return;
                }
            if (!hasValue || value.empty()) {
                // A formula with no stored result is an error, since its number is unknown,
                // whereas a cell that merely has a style is simply empty.
                if (hasFormula && !formula.empty())
                    return fail(cellNotNumber(row, col, cellKinds::noValue));
                return;
            }
            // Dates are stored as ordinary numbers, and only the style tells them apart. Without
            // this check a date would enter the matrix as a day count.
            if (const char* kind = styles.dateKind(style))
                return fail(cellNotNumber(row, col, kind));
            text = storedNumberText(value, separator);
        }
        // The grid may refuse the cell, and that refusal is recorded like any other failure.
        if (auto f = cells.put(row, col, std::move(text)))
            fail(*f);
    }
};

struct Workbook {
    std::vector<SheetEntry> sheets;
    RelationsHandler relations;
};

// The sheet list is required, so its failure is returned. The relations part is optional: without
// it `relations` stays empty and readXlsxSheet falls back to the conventional paths.
std::variant<Workbook, MatrixFileFailure> readWorkbook(ZipArchive& archive, ByteBudget& budget) {
    WorkbookHandler workbook;
    if (auto f = parseXmlEntry(archive, "xl/workbook.xml", budget, workbook))
        return *f;
    Workbook result;
    result.sheets = std::move(workbook.sheets);
    if (archive.has("xl/_rels/workbook.xml.rels"))
        if (auto f = parseXmlEntry(archive, "xl/_rels/workbook.xml.rels", budget, result.relations))
            return *f;
    return result;
}

} // namespace

std::variant<std::vector<std::string>, MatrixFileFailure> xlsxSheetNames(ZipArchive& archive,
                                                                         ByteBudget& budget) {
    auto workbook = readWorkbook(archive, budget);
    if (auto* f = std::get_if<MatrixFileFailure>(&workbook))
        return *f;
    std::vector<std::string> names;
    for (const SheetEntry& sheet : std::get<Workbook>(workbook).sheets)
        names.push_back(sheet.name);
    return names;
}

std::variant<GridTexts, MatrixFileFailure>
readXlsxSheet(ZipArchive& archive, const MatrixFileOptions& options, ByteBudget& budget) {
    auto read = readWorkbook(archive, budget);
    if (auto* f = std::get_if<MatrixFileFailure>(&read))
        return *f;
    Workbook& workbook = std::get<Workbook>(read);
    // The option counts sheets from zero, so an index equal to the number of sheets is already out
    // of range.
    if (options.sheet >= workbook.sheets.size()) {
        MatrixFileFailure failure;
        failure.kind = MatrixFileFailure::Kind::noSuchSheet;
        return failure;
    }
    const auto target = workbook.relations.targets.find(workbook.sheets[options.sheet].relation);
    // If the relation is unknown, the conventional name is assumed, which counts from one: sheet
    // index 1 gives xl/worksheets/sheet2.xml.
    const std::string entry =
        target != workbook.relations.targets.end()
            ? target->second
            : "xl/worksheets/sheet" + std::to_string(options.sheet + 1) + ".xml";

    // The shared strings and styles are read before the sheet, because SheetHandler resolves each
    // cell as soon as it closes. Either part may be absent, and its table then stays empty.
    SharedStringsHandler strings;
    const std::string stringsPart = workbook.relations.sharedStrings.empty()
                                        ? "xl/sharedStrings.xml"
                                        : workbook.relations.sharedStrings;
    if (archive.has(stringsPart))
        if (auto f = parseXmlEntry(archive, stringsPart, budget, strings))
            return *f;
    StylesHandler styles;
    const std::string stylesPart =
        workbook.relations.styles.empty() ? "xl/styles.xml" : workbook.relations.styles;
    if (archive.has(stylesPart))
        if (auto f = parseXmlEntry(archive, stylesPart, budget, styles))
            return *f;

    // The same budget serves the grid and all the XML parts, so what the earlier parts used counts
    // against this sheet as well.
    SheetCells cells(options.limits, budget);
    SheetHandler sheet(cells, strings.strings, styles, options.decimalSeparator);
    if (auto f = parseXmlEntry(archive, entry, budget, sheet))
        return *f;
    return cells.grid();
}

} // namespace korvalen
