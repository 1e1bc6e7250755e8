#include "command/chain_text.h"

#include "arith/compl.h"
#include "arith/exceptions.h"
#include "command/messages.h"
#include "command/row_operation_text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace korvalen {

namespace {

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v';
}

// Where the text goes on past the blanks (line ends among them) from `at`.
std::size_t pastBlanks(std::string_view s, std::size_t at) {
    while (at < s.size() && isBlank(s[at]))
        ++at;
    return at;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The typographic minus and the en dash, as word processors put them into numbers.
std::string plainMinus(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (startsWith(s.substr(i), "\u2212") || startsWith(s.substr(i), "\u2013")) {
            out += '-';
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A Cyrillic letter anywhere: a comment, a title, a report's solution lines.
bool hasCyrillic(std::string_view s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const auto next = static_cast<unsigned char>(s[i + 1]);
        if ((lead == 0xD0 || lead == 0xD1) && (next & 0xC0) == 0x80)
            return true;
    }
    return false;
}

// "A =", "A1:", "B ~": a matrix's name written before it.
bool isNameLine(std::string_view line) {
    std::size_t i = 0;
    if (line.empty() || !((line[0] >= 'A' && line[0] <= 'Z') || (line[0] >= 'a' && line[0] <= 'z')))
        return false;
    while (i < line.size() &&
           ((line[i] >= 'A' && line[i] <= 'Z') || (line[i] >= 'a' && line[i] <= 'z') ||
            (line[i] >= '0' && line[i] <= '9') || line[i] == '_' || line[i] == '\''))
        ++i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    if (i >= line.size() || (line[i] != '=' && line[i] != ':' && line[i] != '~'))
        return false;
    ++i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    return i == line.size();
}

bool isCommentLine(std::string_view line) {
    if (hasCyrillic(line) || isNameLine(line))
        return true;
    // "x1 = 2 - 3/2*x3": a solution line.
    return line.size() >= 2 && (line[0] == 'x' || line[0] == 'X') && line[1] >= '0' &&
           line[1] <= '9';
}

bool isAsteriskLine(std::string_view line) {
    return line.size() >= 3 && line.find_first_not_of('*') == std::string_view::npos;
}

// The relations written between two matrices of a chain.
constexpr std::string_view relations[] = {"~",      "\u223C", "\u2192", "->",    "=>",
                                          "\u21D2", "\u27F6", "\u27F9", "\\sim", "\\to",
                                          "\u2193", "\u21D4", "<=>"};

// Strips one relation from the front; true when there was one.
bool takeRelation(std::string_view& s) {
    for (std::string_view r : relations)
        if (startsWith(s, r)) {
            s = trim(s.substr(r.size()));
            return true;
        }
    return false;
}

// Hyphens (the report's nine), dashes, equals signs or underscores alone.
bool isRuleLine(std::string_view line) {
    std::string_view s = line;
    std::size_t marks = 0;
    while (!s.empty()) {
        if (s.front() == '-' || s.front() == '=' || s.front() == '_') {
            s.remove_prefix(1);
            ++marks;
        } else if (startsWith(s, "\u2014") || startsWith(s, "\u2013") || startsWith(s, "\u2212")) {
            s.remove_prefix(3);
            marks += 2;
        } else {
            return false;
        }
    }
    return marks >= 2;
}

// Whether a line that is no row of numbers was meant as an operation, so that the
// operation reader's reason is the one to show rather than a refused cell.
bool looksLikeOperation(std::string_view line) {
    for (std::string_view mark :
         {"<->", "\u2194", "\u2192", ":=", "+=", "-=", "*=", "/=", "->", "\u21C4"})
        if (line.find(mark) != std::string_view::npos)
            return true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if ((ch == 'R' || ch == 'r') && i + 1 < line.size()) {
            const char after = line[i + 1];
            const bool wordBefore = i > 0 && ((line[i - 1] >= 'a' && line[i - 1] <= 'z') ||
                                              (line[i - 1] >= 'A' && line[i - 1] <= 'Z'));
            if (!wordBefore && ((after >= '0' && after <= '9') || after == '_' ||
                                static_cast<unsigned char>(after) == 0xE2))
                return true;
        }
    }
    const std::string_view s = trim(line);
    return !s.empty() && (s.front() == 'I' || s.front() == 'V' || s.front() == 'X' ||
                          (s.front() == '(' && s.size() > 1 && s[1] >= '0' && s[1] <= '9'));
}

// The cells of one row line of plain text.
std::vector<std::string> splitCells(std::string_view line, std::string_view separator) {
    std::vector<std::string> cells;
    const bool fielded = line.find_first_of("\t;") != std::string_view::npos;
    if (fielded) {
        // Fields between tabs and ";" (a field may hold blanks: "1 / 2"); a bar is one
        // more separator, and the empty fields beside it are no cells.
        std::size_t start = 0;
        char before = '\t';
        for (std::size_t i = 0; i <= line.size(); ++i) {
            const char ch = i < line.size() ? line[i] : '\n';
            if (ch != '\t' && ch != ';' && ch != '|' && ch != '\n')
                continue;
            const std::string_view field = trim(line.substr(start, i - start));
            if (!field.empty() || (before != '|' && ch != '|'))
                cells.push_back(plainMinus(field));
            before = ch;
            start = i + 1;
        }
        while (!cells.empty() && cells.back().empty())
            cells.pop_back();
        return cells;
    }
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (isBlank(line[i]) || line[i] == '|'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]) && line[i] != '|')
            ++i;
        if (i == start)
            break;
        std::string_view token = line.substr(start, i - start);
        if (token == ",") // the report's " ,  " between cells
            continue;
        // "1, 2, 3": a comma after a number, where the comma is no decimal separator.
        if (separator != "," && token.size() > 1 && token.back() == ',')
            token.remove_suffix(1);
        cells.push_back(plainMinus(token));
    }
    return cells;
}

// Reads one cell; the failure's message, or nothing.
std::optional<std::string> readCell(const std::string& text, const ChainOptions& options,
                                    mpq_class& value) {
    try {
        value = parseCellText(text, options.decimalSeparator, options.numberBound).value();
        return std::nullopt;
    } catch (const Exception& failure) {
        return std::string(messages::forFailure(failure));
    }
}

// ---- LaTeX --------------------------------------------------------------------------

bool isLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// The command name after a backslash at `at` (letters, or the one character after it).
std::string_view commandAt(std::string_view s, std::size_t at) {
    std::size_t end = at + 1;
    if (end < s.size() && isLetter(s[end])) {
        while (end < s.size() && isLetter(s[end]))
            ++end;
    } else if (end < s.size()) {
        ++end;
    }
    return s.substr(at + 1, end - at - 1);
}

// The group or the single token at `at` (blanks skipped): its content, and where it ends.
std::string_view argumentAt(std::string_view s, std::size_t& at) {
    at = pastBlanks(s, at);
    if (at >= s.size())
        return {};
    if (s[at] == '{') {
        int depth = 0;
        const std::size_t start = at + 1;
        for (; at < s.size(); ++at) {
            if (s[at] == '\\') {
                ++at;
                continue;
            }
            if (s[at] == '{')
                ++depth;
            else if (s[at] == '}' && --depth == 0)
                return s.substr(start, at++ - start);
        }
        return s.substr(start);
    }
    if (s[at] == '\\') {
        const std::string_view name = commandAt(s, at);
        const std::size_t start = at;
        at += 1 + name.size();
        return s.substr(start, at - start);
    }
    return s.substr(at++, 1);
}

// An optional argument "[...]" at `at`; empty when there is none.
std::string_view optionalAt(std::string_view s, std::size_t& at) {
    const std::size_t i = pastBlanks(s, at);
    if (i >= s.size() || s[i] != '[')
        return {};
    const std::size_t close = s.find(']', i);
    if (close == std::string_view::npos)
        return {};
    at = close + 1;
    return s.substr(i + 1, close - i - 1);
}

// A cell or a label of LaTeX made plain text: fractions as a/b, subscripts and braces
// gone, spacing commands blanks. `label` also maps the arrows and products of
// operations; in a cell an unknown command stays (and the cell is refused).
std::string plainLatex(std::string_view s, bool label) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const char ch = s[i];
        if (ch == '{' || ch == '}' || (ch == '_' && label) || ch == '$') {
            ++i;
            continue;
        }
        if (ch == '~' || ch == '\n') {
            out += ' ';
            ++i;
            continue;
        }
        if (ch != '\\') {
            out += ch;
            ++i;
            continue;
        }
        const std::string_view name = commandAt(s, i);
        const std::size_t after = i + 1 + name.size();
        if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "cfrac") {
            std::size_t at = after;
            const std::string num = plainLatex(argumentAt(s, at), label);
            const std::string den = plainLatex(argumentAt(s, at), label);
            out += std::string(trim(num)) + "/" + std::string(trim(den));
            if (label)
                out += ' ';
            i = at;
            continue;
        }
        if (name == "phantom" || name == "hphantom" || name == "vphantom") {
            std::size_t at = after;
            argumentAt(s, at);
            i = at;
            continue;
        }
        i = after;
        if (name == "," || name == ";" || name == ":" || name == " " || name == "quad" ||
            name == "qquad" || name == "!")
            out += ' ';
        else if (name == "left" || name == "right" || name == "mathrm" || name == "mathbf" ||
                 name == "text" || name == "textrm" || name == "mathit" || name == "bm" ||
                 name == "boldsymbol" || name == "textbf" || name == "displaystyle" ||
                 name == "big" || name == "Big" || name == "substack")
            continue;
        else if (label && (name == "leftrightarrow" || name == "longleftrightarrow" ||
                           name == "leftrightarrows" || name == "rightleftarrows" ||
                           name == "rightleftharpoons" || name == "Leftrightarrow"))
            out += " <-> ";
        else if (label && (name == "to" || name == "rightarrow" || name == "longrightarrow" ||
                           name == "mapsto" || name == "Rightarrow"))
            out += " -> ";
        else if (label && (name == "cdot" || name == "times" || name == "ast"))
            out += '*';
        else if (label && name == "\\")
            out += ';';
        else if (name == "{" || name == "}" || name == "$")
            continue;
        else
            out += "\\" + std::string(name);
    }
    return plainMinus(out);
}

bool isMatrixEnvironment(std::string_view env) {
    if (!env.empty() && env.back() == '*')
        env.remove_suffix(1);
    for (std::string_view e :
         {"matrix", "pmatrix", "bmatrix", "Bmatrix", "vmatrix", "Vmatrix", "smallmatrix", "array"})
        if (env == e)
            return true;
    return false;
}

std::int32_t linesIn(std::string_view s) {
    std::int32_t n = 0;
    for (char ch : s)
        n += ch == '\n';
    return n;
}

// Whether argumentAt at `at` ends inside the text read so far, so that more text would
// not change it (a group must be closed; blanks alone may still be followed by one).
bool argumentComplete(std::string_view s, std::size_t at) {
    at = pastBlanks(s, at);
    if (at >= s.size())
        return false;
    if (s[at] != '{')
        return true;
    int depth = 0;
    for (; at < s.size(); ++at) {
        if (s[at] == '\\') {
            ++at;
            continue;
        }
        if (s[at] == '{')
            ++depth;
        else if (s[at] == '}' && --depth == 0)
            return true;
    }
    return false;
}

// The same for optionalAt: a "[" must be closed, and blanks may still be followed by one.
bool optionalComplete(std::string_view s, std::size_t at) {
    at = pastBlanks(s, at);
    if (at >= s.size())
        return false;
    return s[at] != '[' || s.find(']', at) != std::string_view::npos;
}

// The lines of a text held whole.
class TextLines final : public ChainLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    bool next(std::string& line) override {
        if (at_ >= text_.size())
            return false;
        const std::size_t eol = text_.find('\n', at_);
        const std::size_t stop = eol == std::string_view::npos ? text_.size() : eol + 1;
        line.assign(text_.substr(at_, stop - at_));
        at_ = stop;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

std::string describeChainError(const ChainError& e) {
    const std::string where = (e.chain > 1 ? "chain " + std::to_string(e.chain) + ", " : "") +
                              "matrix " + std::to_string(e.matrix);
    const std::string line = "line " + std::to_string(e.line);
    switch (e.kind) {
    case ChainError::Kind::refusedCell: {
        std::string quoted;
        for (char ch : e.text) {
            const auto byte = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                quoted += '\\';
                quoted += ch;
            } else if (byte < 0x20 || byte == 0x7F) {
                constexpr char hex[] = "0123456789ABCDEF";
                quoted += "\\x";
                quoted += hex[byte >> 4];
                quoted += hex[byte & 0x0F];
            } else {
                quoted += ch;
            }
        }
        return e.message + "\n" + where + ", cell " + std::to_string(e.row) + "," +
               std::to_string(e.col) + ": \"" + quoted + "\" (" + line + ")";
    }
    case ChainError::Kind::ragged:
        return where + ", " + line + ": " + e.detail;
    case ChainError::Kind::operation:
        return where + ", " + line + ": the operation \"" + e.text + "\": " + e.detail;
    case ChainError::Kind::operationsFirst:
        return where + ", " + line + ": operations before the first matrix of a chain";
    case ChainError::Kind::operationsLast:
        return where + ", " + line + ": operations with no matrix after them";
    case ChainError::Kind::latex:
        return where + ", " + line + ": " + e.detail;
    case ChainError::Kind::tooLarge:
        return where + ", " + line + ": " + e.detail;
    case ChainError::Kind::textTooLong:
        return where + ", " + line + ": " + e.detail;
    }
    return where;
}

struct ChainReader::Impl {
    std::unique_ptr<TextLines> ownLines; // when the reader was given the whole text
    ChainLines* lines = nullptr;
    ChainOptions options;
    bool latex = false;
    bool done = false;
    bool linesDone = false; // `lines` has given its last line

    std::string lineBuf;         // the line last taken from `lines`
    std::size_t lineBytes = 0;   // the bytes of the plain line nextLine gave last
    std::size_t consumed = 0;    // plain text: bytes of the lines taken
    std::size_t matrixBytes = 0; // plain text: the matrix's lines and its operations'
    std::int32_t line = 1;       // plain text: the next line's number; LaTeX: the line at pos

    // LaTeX: the text from where reading goes on, a line at a time as it is needed.
    std::string window;
    std::size_t pos = 0;     // where reading goes on, in window
    std::size_t dropped = 0; // the bytes of text before window

    std::int32_t chain = 1;
    std::int32_t index = 0;     // matrices finished in this chain
    std::int32_t prevRows = -1; // rows of the last matrix of this chain
    bool reportChain = false;   // this chain began with an asterisk line
    bool skipping = false;      // a report's chain has ended; wait for the next one

    // The matrix being read (plain text) and the operations before it.
    ChainMatrix current;
    std::int32_t rowsRead = 0;
    std::vector<RowOp> ops;
    std::vector<std::string> opTexts;
    std::int32_t opsLine = 0;
    std::vector<mpq_class> rowValues; // scratch for one row line

    // A line read but belonging to what comes after the matrix just finished.
    struct Pushed {
        std::string text;
        std::int32_t line = 0;
        std::size_t bytes = 0;
    };
    std::optional<Pushed> pushed;

    void push(std::string_view s, std::int32_t at) {
        pushed = Pushed{std::string(s), at, lineBytes};
    }

    // Counts a plain line that belongs to the matrix being read (a row, or operations
    // before it); past the bound, the error.
    std::optional<ChainError> countLine(std::int32_t at) {
        if (rowsRead == 0 && opTexts.empty())
            matrixBytes = 0;
        matrixBytes += lineBytes;
        if (options.maxMatrixBytes == 0 || matrixBytes <= options.maxMatrixBytes)
            return std::nullopt;
        return tooLong(at);
    }

    ChainError tooLong(std::int32_t at) {
        ChainError e = error(ChainError::Kind::textTooLong, at);
        e.detail = "its text is over " + std::to_string(options.maxMatrixBytes) + " bytes";
        return e;
    }

    ChainError error(ChainError::Kind kind, std::int32_t at) {
        done = true;
        ChainError e;
        e.kind = kind;
        e.chain = chain;
        e.matrix = index + 1;
        e.line = at;
        return e;
    }

    void startChain() {
        if (index > 0)
            ++chain;
        index = 0;
        prevRows = -1;
        skipping = false;
    }

    // Reads the operations of one line or label; an error, or nothing.
    std::optional<ChainError> addOperations(std::string_view opText, std::int32_t at) {
        const std::string text(trim(opText));
        if (prevRows < 0)
            return error(ChainError::Kind::operationsFirst, at);
        RowOpTextOptions parse;
        parse.decimalSeparator = options.decimalSeparator;
        parse.numberBound = options.numberBound;
        auto read = parseRowSteps(text, prevRows, parse);
        if (auto* failure = std::get_if<RowOpTextError>(&read)) {
            ChainError e = error(ChainError::Kind::operation, at);
            const std::vector<std::string> pieces = [&] {
                std::vector<std::string> all;
                std::size_t start = 0;
                for (std::size_t i = 0; i <= text.size(); ++i)
                    if (i == text.size() || text[i] == ';' || text[i] == '\n') {
                        for (std::string& piece : splitStep(text.substr(start, i - start)))
                            if (!piece.empty() || i - start > 0)
                                all.push_back(std::move(piece));
                        start = i + 1;
                    }
                return all;
            }();
            e.text = failure->operation >= 1 &&
                             static_cast<std::size_t>(failure->operation) <= pieces.size()
                         ? pieces[static_cast<std::size_t>(failure->operation - 1)]
                         : text;
            e.detail = "column " + std::to_string(failure->column) + ": " + failure->message;
            return e;
        }
        const std::size_t before = ops.size();
        for (auto& step : std::get<std::vector<std::vector<RowOp>>>(read))
            for (RowOp& op : step)
                ops.push_back(std::move(op));
        if (ops.size() == before) // "> " alone, or separators: no operation
            return std::nullopt;
        if (opTexts.empty())
            opsLine = at;
        // Quoted as one step: "R2 - 4R1, R3 - 7R1".
        std::string quoted;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ';' || text[i] == '\n') {
                while (!quoted.empty() && quoted.back() == ' ')
                    quoted.pop_back();
                quoted += ", ";
                while (i + 1 < text.size() && isBlank(text[i + 1]))
                    ++i;
            } else {
                quoted += text[i];
            }
        }
        opTexts.push_back(std::move(quoted));
        return std::nullopt;
    }

    // Whether the operation reader takes the text (for a line that is no row).
    bool readsAsOperation(std::string_view opText) const {
        RowOpTextOptions parse;
        parse.decimalSeparator = options.decimalSeparator;
        parse.numberBound = options.numberBound;
        const std::int32_t rows = prevRows > 0 ? prevRows : 0x7fffffff;
        const auto read = parseRowSteps(trim(opText), rows, parse);
        const auto* steps = std::get_if<std::vector<std::vector<RowOp>>>(&read);
        if (!steps)
            return false;
        // A line of nothing but step separators names no operation.
        for (const auto& step : *steps)
            if (!step.empty())
                return true;
        return false;
    }

    ChainMatrix finishMatrix() {
        ChainMatrix m = std::move(current);
        current = ChainMatrix{};
        m.chain = chain;
        m.index = ++index;
        m.ops = std::move(ops);
        m.opTexts = std::move(opTexts);
        ops.clear();
        opTexts.clear();
        rowsRead = 0;
        prevRows = m.rows;
        return m;
    }

    // Adds one row of cells to the matrix being read; an error, or nothing.
    // `read` holds the cells' values when the caller has read them already.
    std::optional<ChainError> addRow(std::vector<std::string>& cells, std::int32_t at,
                                     const std::vector<std::int32_t>* cellLines = nullptr,
                                     std::vector<mpq_class>* read = nullptr) {
        if (rowsRead == 0) {
            current.line = at;
            current.cols = static_cast<std::int32_t>(cells.size());
        } else if (static_cast<std::int32_t>(cells.size()) != current.cols) {
            ChainError e = error(ChainError::Kind::ragged, at);
            e.detail = "row " + std::to_string(rowsRead + 1) + " has " +
                       std::to_string(cells.size()) + " cells, the rows above " +
                       std::to_string(current.cols);
            return e;
        }
        if ((static_cast<std::size_t>(rowsRead) + 1) * cells.size() > options.maxCells) {
            ChainError e = error(ChainError::Kind::tooLarge, at);
            e.detail = "more than " + std::to_string(options.maxCells) + " cells";
            return e;
        }
        for (std::size_t c = 0; c < cells.size(); ++c) {
            mpq_class value;
            if (read) {
                value = std::move((*read)[c]);
            } else if (auto message = readCell(cells[c], options, value)) {
                ChainError e =
                    error(ChainError::Kind::refusedCell, cellLines ? (*cellLines)[c] : at);
                e.row = rowsRead + 1;
                e.col = static_cast<std::int32_t>(c) + 1;
                e.message = *message;
                e.text = cells[c];
                return e;
            }
            current.values.push_back(std::move(value));
            current.texts.push_back(std::move(cells[c]));
        }
        ++rowsRead;
        current.rows = rowsRead;
        return std::nullopt;
    }

    // Reads every cell into values; false at the first the grammar refuses.
    bool allCellsRead(const std::vector<std::string>& cells, std::vector<mpq_class>& values) const {
        if (cells.empty())
            return false;
        values.resize(cells.size());
        for (std::size_t c = 0; c < cells.size(); ++c)
            if (readCell(cells[c], options, values[c]))
                return false;
        return true;
    }

    // The next line of plain text, its line end gone.
    bool nextLine(std::string_view& out, std::int32_t& at) {
        if (pushed) {
            lineBuf = std::move(pushed->text);
            at = pushed->line;
            lineBytes = pushed->bytes;
            pushed.reset();
            out = lineBuf;
            return true;
        }
        if (linesDone || !lines->next(lineBuf)) {
            linesDone = true;
            return false;
        }
        consumed += lineBuf.size();
        lineBytes = lineBuf.size();
        out = lineBuf;
        if (!out.empty() && out.back() == '\n')
            out.remove_suffix(1);
        at = line++;
        return true;
    }

    ChainItem endOfText(std::int32_t at) {
        if (rowsRead > 0)
            return finishMatrix();
        if (!opTexts.empty())
            return error(ChainError::Kind::operationsLast, opsLine);
        (void)at;
        done = true;
        return ChainEnd{};
    }

    ChainItem nextPlain() {
        std::string_view raw;
        std::int32_t at = 0;
        while (nextLine(raw, at)) {
            std::string_view s = trim(raw);
            if (isAsteriskLine(s)) {
                if (rowsRead > 0) {
                    push(raw, at);
                    return finishMatrix();
                }
                if (!opTexts.empty())
                    return error(ChainError::Kind::operationsLast, opsLine);
                startChain();
                reportChain = true;
                continue;
            }
            if (skipping)
                continue;
            if (s.empty() || isRuleLine(s)) {
                if (rowsRead > 0)
                    return finishMatrix();
                continue;
            }
            if (isCommentLine(s)) {
                if (rowsRead > 0) {
                    push(raw, at);
                    return finishMatrix();
                }
                // After a report's blocks come what they mean (a solution, an inverse),
                // no further step.
                if (reportChain && index > 0 && opTexts.empty())
                    skipping = true;
                continue;
            }
            if (takeRelation(s)) {
                if (rowsRead > 0) {
                    push(s, at);
                    return finishMatrix();
                }
                if (s.empty())
                    continue;
            }
            if (s.front() == '>') {
                if (rowsRead > 0) {
                    push(s, at);
                    return finishMatrix();
                }
                if (auto failure = countLine(at))
                    return *failure;
                if (auto failure = addOperations(s.substr(1), at))
                    return *failure;
                continue;
            }
            std::vector<std::string> cells = splitCells(s, options.decimalSeparator);
            if (cells.empty() && !readsAsOperation(s)) {
                // Separators and bars alone (";", "|"): no row, like an empty line.
                if (rowsRead > 0)
                    return finishMatrix();
                continue;
            }
            if (allCellsRead(cells, rowValues)) {
                if (auto failure = countLine(at))
                    return *failure;
                if (auto failure = addRow(cells, at, nullptr, &rowValues))
                    return *failure;
                continue;
            }
            if (!looksLikeOperation(s) && !readsAsOperation(s)) {
                // A row of the matrix being read with a refused cell.
                if (auto failure = countLine(at))
                    return *failure;
                if (auto failure = addRow(cells, at))
                    return *failure;
                continue;
            }
            if (rowsRead > 0) {
                push(s, at);
                return finishMatrix();
            }
            if (auto failure = countLine(at))
                return *failure;
            if (auto failure = addOperations(s, at))
                return *failure;
        }
        return endOfText(at);
    }

    // ---- LaTeX ----

    void advanceTo(std::size_t to) {
        line += linesIn(std::string_view(window).substr(pos, to - pos));
        pos = to;
    }

    enum class Fill {
        read, // one more line is in the window
        end,  // the text has no more
        full, // the window has grown beyond one matrix's bound
    };

    // Takes one more line into the window, for a matrix or a label that goes on past it.
    Fill fill() {
        if (linesDone || !lines->next(lineBuf)) {
            linesDone = true;
            return Fill::end;
        }
        window += lineBuf;
        if (options.maxMatrixBytes != 0 && window.size() - pos > options.maxMatrixBytes)
            return Fill::full;
        return Fill::read;
    }

    // Lets go of the text read, so that the window holds only what is being read.
    void dropRead() {
        dropped += pos;
        window.erase(0, pos);
        pos = 0;
    }

    ChainItem readEnvironment(const std::string& env, std::size_t bodyStart, std::int32_t at) {
        const std::string closing = "\\end{" + env + "}";
        const std::string_view text = window;
        std::size_t bodyAt = bodyStart;
        const bool columns = env == "array" || env.back() == '*';
        if (columns) {
            optionalAt(text, bodyAt);
            const std::size_t probe = pastBlanks(text, bodyAt);
            if (probe < text.size() && text[probe] == '{') {
                bodyAt = probe;
                argumentAt(text, bodyAt);
            }
        }
        const std::size_t end = text.find(closing, bodyAt);
        if (end == std::string_view::npos) {
            ChainError e = error(ChainError::Kind::latex, at);
            e.detail = "\\begin{" + std::string(env) + "} is never closed";
            return e;
        }
        std::int32_t rowLine = at + linesIn(text.substr(pos, bodyAt - pos));
        const std::string_view body = text.substr(bodyAt, end - bodyAt);
        advanceTo(end + closing.size());

        // Rows at "\\" (an optional spacing "[2pt]" after it), cells at "&".
        std::size_t start = 0;
        for (std::size_t i = 0; i <= body.size();) {
            const bool rowEnd = i == body.size() || startsWith(body.substr(i), "\\\\");
            if (!rowEnd) {
                if (body[i] == '\\' && i + 1 < body.size())
                    i += 2;
                else if (body[i] == '%') {
                    const std::size_t eol = body.find('\n', i);
                    i = eol == std::string_view::npos ? body.size() : eol;
                } else
                    ++i;
                continue;
            }
            const bool last = i == body.size();
            std::string_view rowText = body.substr(start, i - start);
            std::size_t next = std::min(body.size(), i + 2);
            if (i < body.size())
                optionalAt(body, next);
            const std::int32_t thisLine = rowLine;
            rowLine += linesIn(body.substr(start, next - start));
            start = next;
            i = last ? body.size() + 1 : next;
            // Rules and comments are no cells.
            std::string cleaned;
            for (std::size_t k = 0; k < rowText.size();) {
                if (rowText[k] == '%') {
                    const std::size_t eol = rowText.find('\n', k);
                    k = eol == std::string_view::npos ? rowText.size() : eol;
                    continue;
                }
                if (rowText[k] == '\\') {
                    const std::string_view name = commandAt(rowText, k);
                    if (name == "hline" || name == "hdashline" || name == "midrule" ||
                        name == "toprule" || name == "bottomrule") {
                        k += 1 + name.size();
                        continue;
                    }
                    if (name == "cline") {
                        k += 1 + name.size();
                        argumentAt(rowText, k);
                        continue;
                    }
                    cleaned.append(rowText.substr(k, 1 + name.size()));
                    k += 1 + name.size();
                    continue;
                }
                cleaned += rowText[k++];
            }
            if (trim(cleaned).empty())
                continue;
            std::vector<std::string> cells;
            std::vector<std::int32_t> cellLines;
            std::size_t cellStart = 0;
            std::int32_t cellLine = thisLine;
            for (std::size_t k = 0; k <= cleaned.size(); ++k) {
                if (k < cleaned.size() && cleaned[k] != '&')
                    continue;
                const std::string_view raw =
                    std::string_view(cleaned).substr(cellStart, k - cellStart);
                const std::string plain = std::string(trim(plainLatex(raw, false)));
                // A bar written as a cell of its own (A | b) is no cell.
                if (plain != "|" && plain != "\\vline") {
                    // The line of the cell's first character, not of the "&" before it.
                    const std::size_t first = raw.find_first_not_of(" \t\r\n");
                    cells.push_back(plain);
                    cellLines.push_back(cellLine + linesIn(raw.substr(0, first)));
                }
                cellLine += linesIn(raw);
                cellStart = k + 1;
            }
            if (cells.empty())
                continue;
            if (auto failure = addRow(cells, thisLine, &cellLines))
                return *failure;
        }
        if (rowsRead == 0) {
            ChainError e = error(ChainError::Kind::latex, at);
            e.detail = "\\begin{" + std::string(env) + "} holds no row";
            return e;
        }
        current.line = at;
        return finishMatrix();
    }

    // Whether the environment from bodyStart (its column spec, its closing) is in the
    // window whole; `searched` is where the closing has been looked for up to.
    bool environmentInWindow(const std::string& env, std::size_t bodyStart,
                             std::size_t& searched) const {
        const std::string_view text = window;
        std::size_t bodyAt = bodyStart;
        if (env == "array" || env.back() == '*') {
            if (!optionalComplete(text, bodyAt))
                return false;
            optionalAt(text, bodyAt);
            const std::size_t probe = pastBlanks(text, bodyAt);
            if (probe >= text.size())
                return false;
            if (text[probe] == '{') {
                if (!argumentComplete(text, probe))
                    return false;
                bodyAt = probe;
                argumentAt(text, bodyAt);
            }
        }
        const std::string closing = "\\end{" + env + "}";
        const std::size_t from = std::max(bodyAt, searched);
        if (text.find(closing, from) != std::string_view::npos)
            return true;
        searched = std::max(from, text.size() - std::min(text.size(), closing.size() - 1));
        return false;
    }

    // Whether the arguments of a label command at `after` are in the window whole.
    bool labelInWindow(std::string_view name, std::size_t after) const {
        const std::string_view text = window;
        if (name.front() == 'x') {
            if (!optionalComplete(text, after))
                return false;
            optionalAt(text, after);
        }
        if (!argumentComplete(text, after))
            return false;
        if (name.front() == 'x')
            return true;
        argumentAt(text, after);
        return argumentComplete(text, after);
    }

    ChainItem nextLatex() {
        // Where the closing of the environment at pos has been looked for up to.
        std::size_t searched = 0;
        for (;;) {
            if (pos >= window.size()) {
                dropRead();
                const Fill filled = fill();
                if (filled == Fill::end)
                    break;
                if (filled == Fill::full)
                    return tooLong(line);
                continue;
            }
            if (pos >= (std::size_t(1) << 16) && pos * 2 >= window.size()) {
                searched -= std::min(searched, pos);
                dropRead();
            }
            const std::string_view text = window;
            // The construct at pos goes on past the window: one more line, and again.
            auto more = [&]() -> std::optional<ChainItem> {
                const Fill filled = fill();
                if (filled == Fill::full)
                    return tooLong(line);
                return std::nullopt;
            };
            const char ch = text[pos];
            if (ch == '%') {
                if (text.find('\n', pos) == std::string_view::npos && !linesDone) {
                    if (auto failure = more())
                        return *failure;
                    continue;
                }
                const std::size_t eol = text.find('\n', pos);
                const std::size_t stop = eol == std::string_view::npos ? text.size() : eol;
                const std::string_view comment = trim(text.substr(pos + 1, stop - pos - 1));
                if (startsWith(comment, "Korvalen")) {
                    if (!opTexts.empty())
                        return error(ChainError::Kind::operationsLast, opsLine);
                    startChain();
                }
                advanceTo(stop);
                continue;
            }
            if (ch != '\\') {
                advanceTo(pos + 1);
                continue;
            }
            const std::string_view name = commandAt(text, pos);
            const std::int32_t at = line;
            std::size_t after = pos + 1 + name.size();
            if (name == "begin") {
                if (!linesDone && !argumentComplete(text, after)) {
                    if (auto failure = more())
                        return *failure;
                    continue;
                }
                const std::string env(argumentAt(text, after));
                if (isMatrixEnvironment(env)) {
                    if (!linesDone && !environmentInWindow(env, after, searched)) {
                        if (auto failure = more())
                            return *failure;
                        continue;
                    }
                    return readEnvironment(env, after, at);
                }
                advanceTo(after);
                continue;
            }
            if (name == "xrightarrow" || name == "xlongrightarrow" || name == "xRightarrow" ||
                name == "overset" || name == "stackrel" || name == "underset") {
                if (!linesDone && !labelInWindow(name, after)) {
                    if (auto failure = more())
                        return *failure;
                    continue;
                }
                const std::string_view below =
                    name.front() == 'x' ? optionalAt(text, after) : std::string_view();
                const std::string_view above = argumentAt(text, after);
                if (name.front() != 'x')
                    argumentAt(text, after); // the relation the label stands over
                advanceTo(after);
                for (std::string_view label : {above, below}) {
                    const std::string plain(trim(plainLatex(label, true)));
                    if (plain.empty() || plain == "\\sim" || plain == "~")
                        continue;
                    if (auto failure = addOperations(plain, at))
                        return *failure;
                }
                continue;
            }
            advanceTo(after);
        }
        if (!opTexts.empty())
            return error(ChainError::Kind::operationsLast, opsLine);
        done = true;
        return ChainEnd{};
    }
};

void ChainLayoutScan::add(std::string_view line) {
    const std::string_view s = trim(line);
    if (s.find("\\begin{") != std::string_view::npos)
        latex_ = true;
    if (startsWith(s, "%") && startsWith(trim(s.substr(1)), "Korvalen"))
        ++latexHeaders_;
    if (isAsteriskLine(s))
        ++asteriskLines_;
    else if (asteriskLines_ == 0 && !s.empty() && !isCommentLine(s))
        rowsBeforeFirst_ = true;
}

ChainLayout ChainLayoutScan::layout() const {
    ChainLayout layout;
    layout.latex = latex_;
    // Rows before the first report are a chain of their own; LaTeX has no report header.
    const std::int32_t chains =
        latex_ ? latexHeaders_ : asteriskLines_ + (rowsBeforeFirst_ && asteriskLines_ > 0 ? 1 : 0);
    layout.chains = std::max<std::int32_t>(1, chains);
    return layout;
}

ChainReader::ChainReader(std::string_view text, ChainOptions options)
    : impl_(std::make_unique<Impl>()) {
    ChainLayoutScan scan;
    TextLines ahead(text);
    for (std::string line; ahead.next(line);)
        scan.add(line);
    const ChainLayout layout = scan.layout();
    impl_->ownLines = std::make_unique<TextLines>(text);
    impl_->lines = impl_->ownLines.get();
    impl_->options = std::move(options);
    impl_->latex = layout.latex;
    chainCount_ = layout.chains;
}

ChainReader::ChainReader(ChainLines& lines, ChainLayout layout, ChainOptions options)
    : impl_(std::make_unique<Impl>()) {
    impl_->lines = &lines;
    impl_->options = std::move(options);
    impl_->latex = layout.latex;
    chainCount_ = std::max<std::int32_t>(1, layout.chains);
}

ChainReader::~ChainReader() = default;

std::size_t ChainReader::consumed() const {
    return impl_->latex ? impl_->dropped + impl_->pos : impl_->consumed;
}

ChainItem ChainReader::next() {
    if (impl_->done)
        return ChainEnd{};
    return impl_->latex ? impl_->nextLatex() : impl_->nextPlain();
}

std::variant<std::vector<ChainMatrix>, ChainError> readChain(std::string_view text,
                                                             const ChainOptions& options) {
    ChainReader reader(text, options);
    std::vector<ChainMatrix> matrices;
    for (;;) {
        ChainItem item = reader.next();
        if (auto* m = std::get_if<ChainMatrix>(&item))
            matrices.push_back(std::move(*m));
        else if (auto* e = std::get_if<ChainError>(&item))
            return std::move(*e);
        else
            return matrices;
    }
}

} // namespace korvalen
