// OpenDocument: content.xml holds every sheet, a table of rows of cells, where a run of
// equal rows or cells is written once with its count (an empty sheet is one row
// repeated a million times); META-INF/manifest.xml says whether an entry is encrypted.
#include "command/sheet_cells.h"
#include "command/workbook_reader.h"
#include "command/xml_entry.h"

#include <algorithm>

namespace korvalen {

namespace {

// Every namespace here ends in the bar that stands between the namespace and the local name in the
// names the handlers get, so is() can match a name as the two parts in a row.
constexpr std::string_view tableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0|";
constexpr std::string_view officeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0|";
constexpr std::string_view textNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0|";
constexpr std::string_view calcextNs =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0|";
constexpr std::string_view manifestNs = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0|";

// Compares without joining the two parts into a new string. The length test makes the match exact:
// "table" does not match an element named "table-row".
bool is(std::string_view name, std::string_view ns, std::string_view local) {
    return name.size() == ns.size() + local.size() && name.starts_with(ns) &&
           name.substr(ns.size()) == local;
}

// The array holds names and values in turn and ends with a null pointer, hence the step of two.
// The result points into the parser's own text, so a caller that keeps it must copy it.
std::optional<std::string_view> attr(const char** attributes, std::string_view ns,
                                     std::string_view local) {
    for (const char** a = attributes; *a; a += 2)
        if (is(a[0], ns, local))
            return std::string_view(a[1]);
    return std::nullopt;
}

// A missing count means one. Text that does not start with a number reads as 0 and is raised to 1,
// so an element that is present counts at least once.
std::uint64_t repeated(const char** attributes, std::string_view local) {
    const auto count = attr(attributes, tableNs, local);
    if (!count)
        return 1;
    // strtoull needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::uint64_t n = std::strtoull(std::string(*count).c_str(), nullptr, 10);
    return std::max<std::uint64_t>(n, 1);
}

// One encryption-data element anywhere in the manifest is enough to set the flag; which entry it
// belongs to is not kept.
struct ManifestHandler : XmlHandler {
    bool encrypted = false;
    void start(std::string_view name, const char**) override {
        if (is(name, manifestNs, "encryption-data"))
            encrypted = true;
    }
    void end(std::string_view) override {}
};

// Turns the stream of start, text and end events into cells. startCell() decides where a cell's
// text comes from, text() gathers it from paragraphs where no attribute fixed it, end() queues it
// in rowCells, and finishRow() puts the queued cells into the grid once the whole row is known.
struct ContentHandler : XmlHandler {
    // Sheet names only, or the cells of sheet `wanted` too.
    SheetCells* cells = nullptr;
    // Counted from 0 over the top-level tables in document order.
    std::size_t wanted = 0;
    std::string separator;
    std::vector<std::string> names;

    int tableDepth = 0; // tables inside the sheet's table (in a cell) are not rows of it
    bool inWanted = false;
    // Position in the sheet, from 0, of the row and cell being read. rowRepeat is read at the
    // row's start but applied only at its end.
    std::uint64_t row = 0, col = 0, rowRepeat = 1;
    // The row being read: its cells, kept until its repeat count is applied.
    struct RowCell {
        std::uint64_t col, repeat;
        std::string text;
    };
    std::vector<RowCell> rowCells;
    // The cell being read.
    bool inCell = false;
    std::uint64_t cellRepeat = 1;
    std::string cellText;
    bool fixedText = false; // office:string-value gives the text; the paragraphs do not
    // Paragraphs started in this cell; each one after the first puts a line break before its text.
    int paragraphs = 0;
    int skipDepth = 0; // inside an annotation: a comment, not the cell's text
    int paragraphDepth = 0;

    // The first failure stays, so a later bad cell cannot replace the one met earlier in the
    // document.
    void fail(MatrixFileFailure f) {
        if (!failure)
            failure = std::move(f);
    }

    void start(std::string_view name, const char** attributes) override {
        // Each element nested in the annotation adds one and each end takes one away. An
        // annotation with one paragraph goes 1, 2, 1, 0, and reading resumes right after the
        // annotation's own end.
        if (skipDepth > 0) {
            ++skipDepth;
            return;
        }
        if (is(name, tableNs, "table")) {
            if (tableDepth++ == 0) {
                // Must come before the name is added: names.size() is then the index of the table
                // that starts, 1 for the second sheet. With no cells to fill, no sheet is wanted
                // and only names are gathered.
                inWanted = cells && names.size() == wanted;
                names.emplace_back(attr(attributes, tableNs, "name").value_or(""));
                row = 0;
            }
            return;
        }
        // Rows and cells count only directly in the wanted sheet; at depth 2 or more they belong
        // to a table inside a cell.
        if (!inWanted || tableDepth != 1)
            return;
        if (is(name, tableNs, "table-row")) {
            rowRepeat = repeated(attributes, "number-rows-repeated");
            col = 0;
            rowCells.clear();
        } else if (is(name, tableNs, "table-cell") || is(name, tableNs, "covered-table-cell")) {
            startCell(is(name, tableNs, "covered-table-cell"), attributes);
        } else if (inCell && is(name, officeNs, "annotation")) {
            skipDepth = 1;
        } else if (inCell && is(name, textNs, "p")) {
            ++paragraphDepth;
            if (!fixedText && paragraphs++ > 0)
                cellText += '\n';
        } else if (inCell && !fixedText) {
            if (paragraphDepth > 0 && is(name, textNs, "s")) {
                const auto count = attr(attributes, textNs, "c");
                // The element stands for a run of spaces, one when it has no count. The run is cut
                // to 1024, so a huge count in the file cannot by itself demand a huge string.
                const std::uint64_t n =
                    count ? std::strtoull(std::string(*count).c_str(), nullptr, 10) : 1;
                cellText.append(std::size_t(std::min<std::uint64_t>(n, 1024)), ' ');
            } else if (paragraphDepth > 0 && is(name, textNs, "tab")) {
                cellText += '\t';
            } else if (paragraphDepth > 0 && is(name, textNs, "line-break")) {
                cellText += '\n';
            }
        }
    }

    // Resets what the previous cell left, then picks the source of the text. Setting fixedText
    // makes text() ignore the paragraphs; a string cell without a string-value attribute leaves it
    // false and is read from them.
    void startCell(bool covered, const char** attributes) {
        inCell = true;
        cellRepeat = repeated(attributes, "number-columns-repeated");
        cellText.clear();
        fixedText = false;
        paragraphs = 0;
        // A covered cell belongs to the merged range before it: only the first shows.
        if (covered) {
            fixedText = true;
            return;
        }
        const std::string_view type = attr(attributes, officeNs, "value-type").value_or("");
        // Tested before the empty type below, so that a cell marked as an error is refused and not
        // passed over as empty.
        if (attr(attributes, calcextNs, "value-type").value_or("") == "error")
            return fail(cellNotNumber(row, col, cellKinds::error));
        if (type.empty()) {
            fixedText = true; // empty, whatever text a stray paragraph holds
            return;
        }
        // Numbers come from the formula or the stored value, not from the paragraphs, which hold
        // the number as displayed and may be rounded.
        if (type == "float" || type == "percentage" || type == "currency") {
            fixedText = true;
            if (auto formula = attr(attributes, tableNs, "formula"))
                if (auto fraction = exactFractionFormula(*formula)) {
                    cellText = *fraction;
                    return;
                }
            const auto value = attr(attributes, officeNs, "value");
            if (!value)
                return fail(cellNotNumber(row, col, cellKinds::noValue));
            cellText = storedNumberText(*value, separator);
        } else if (type == "date") {
            fail(cellNotNumber(row, col, cellKinds::date));
        } else if (type == "time") {
            fail(cellNotNumber(row, col, cellKinds::time));
        } else if (type == "boolean") {
            fail(cellNotNumber(row, col, cellKinds::boolean));
        } else if (auto value = attr(attributes, officeNs, "string-value")) {
            fixedText = true;
            cellText = std::string(*value);
        }
    }

    // Appends, since a cell's text can arrive in several calls, split by spans, tabs or line
    // breaks. The size is tested after each piece.
    void text(std::string_view s) override {
        if (skipDepth == 0 && inCell && !fixedText && paragraphDepth > 0) {
            cellText += s;
            if (cellText.size() > (std::size_t(16) << 20))
                fail(corruptFile("a cell of more than 16 MiB"));
        }
    }

    void end(std::string_view name) override {
        if (skipDepth > 0) {
            --skipDepth;
            return;
        }
        if (is(name, tableNs, "table")) {
            // Reading stops at the end of the wanted sheet, so names then goes no further than
            // that sheet.
            if (--tableDepth == 0 && inWanted)
                done = true; // the other sheets are not read at all
            return;
        }
        if (!inWanted || tableDepth != 1)
            return;
        if (is(name, textNs, "p")) {
            --paragraphDepth;
        } else if (is(name, tableNs, "table-cell") || is(name, tableNs, "covered-table-cell")) {
            // An empty cell is not queued, but its run still moves col on, so the cells after it
            // keep their places: three empty cells from column 0 put the next one in column 3.
            if (!cellText.empty())
                rowCells.push_back({col, cellRepeat, std::move(cellText)});
            col = std::min(col + cellRepeat, std::uint64_t(1) << 40);
            inCell = false;
        } else if (is(name, tableNs, "table-row")) {
            finishRow();
        }
    }

    // A cell at column 3 repeated twice, in a row repeated twice, makes four calls of put():
    // columns 3 and 4 in each of two rows. The loops test failure on each turn, so the first
    // refusal by put() ends them however large the counts are.
    void finishRow() {
        // Only rows and cells that hold a text are repeated into the grid; a run of
        // empty ones is only counted.
        if (!rowCells.empty())
            for (std::uint64_t r = 0; r < rowRepeat && !failure; ++r)
                for (const RowCell& cell : rowCells)
                    for (std::uint64_t c = 0; c < cell.repeat && !failure; ++c)
                        if (auto f = cells->put(row + r, cell.col + c, cell.text))
                            fail(*f);
        row = std::min(row + rowRepeat, std::uint64_t(1) << 40);
        rowCells.clear();
    }
};

} // namespace

namespace {

// Runs before content.xml is parsed, so an encrypted document is reported as such and not as
// broken XML. An archive without a manifest is taken as not encrypted.
std::optional<MatrixFileFailure> checkNotEncrypted(ZipArchive& archive, ByteBudget& budget) {
    if (!archive.has("META-INF/manifest.xml"))
        return std::nullopt;
    ManifestHandler manifest;
    if (auto f = parseXmlEntry(archive, "META-INF/manifest.xml", budget, manifest))
        return f;
    if (manifest.encrypted) {
        MatrixFileFailure failure;
        failure.kind = MatrixFileFailure::Kind::encrypted;
        return failure;
    }
    return std::nullopt;
}

} // namespace

// Leaves cells null, so no sheet is wanted, no cell is examined and the parse is not cut short
// after one sheet. A table without a name gives an empty string, which keeps the positions in the
// list equal to the sheet indexes.
std::variant<std::vector<std::string>, MatrixFileFailure> odsSheetNames(ZipArchive& archive,
                                                                        ByteBudget& budget) {
    if (auto f = checkNotEncrypted(archive, budget))
        return *f;
    ContentHandler content;
    if (auto f = parseXmlEntry(archive, "content.xml", budget, content))
        return *f;
    return content.names;
}

std::variant<GridTexts, MatrixFileFailure>
readOdsSheet(ZipArchive& archive, const MatrixFileOptions& options, ByteBudget& budget) {
    if (auto f = checkNotEncrypted(archive, budget))
        return *f;
    SheetCells cells(options.limits, budget);
    ContentHandler content;
    content.cells = &cells;
    content.wanted = options.sheet;
    content.separator = options.decimalSeparator;
    if (auto f = parseXmlEntry(archive, "content.xml", budget, content))
        return *f;
    // Known only after the parse: when the sheet exists, names holds at least options.sheet + 1
    // entries. With two sheets, index 2 finds a size of 2 and is refused.
    if (options.sheet >= content.names.size()) {
        MatrixFileFailure failure;
        failure.kind = MatrixFileFailure::Kind::noSuchSheet;
        return failure;
    }
    return cells.grid();
}

} // namespace korvalen
