#include "command/matrix_text.h"

#include <algorithm>
#include <vector>

namespace korvalen {

namespace {

bool isSeparator(char c, CellSeparators separators) {
    return separators == CellSeparators::comma ? c == ',' : c == '\t' || c == ';';
}
// LF, or the CR of CR LF; a lone CR is a character of its cell.
bool isLineEnd(std::string_view text, std::size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
}

// The rows and the widest row of the whole text, counted on from position i (inside a
// row of rowCells cells so far, the last of them empty or not) without keeping a cell:
// a text beyond the limits is then refused with its true size, not with the size read
// when the limit was reached. Blank lines at the end are not counted, as when reading.
MatrixTextError trueSize(std::string_view text, std::size_t i,
                         const std::vector<std::vector<std::string>>& rows, std::size_t rowCells,
                         bool cellEmpty, bool fieldStart, std::int32_t line,
                         CellSeparators separators) {
    std::size_t count = rows.size();
    std::size_t width = 1;
    std::size_t filled = 0; // rows up to the last one that is not blank
    for (std::size_t r = 0; r < rows.size(); ++r) {
        width = std::max(width, rows[r].size());
        if (rows[r].size() > 1 || !rows[r][0].empty())
            filled = r + 1;
    }
    const std::size_t n = text.size();
    auto endRow = [&] {
        ++count;
        width = std::max(width, rowCells);
        if (rowCells > 1 || !cellEmpty)
            filled = count;
        rowCells = 1;
        cellEmpty = true;
        fieldStart = true;
    };
    while (i < n) {
        const char c = text[i];
        if (fieldStart && c == '"') {
            cellEmpty = false;
            fieldStart = false;
            for (++i; i < n; ++i) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
            }
        } else if (isSeparator(c, separators)) {
            ++rowCells;
            cellEmpty = true;
            fieldStart = true;
            ++i;
        } else if (isLineEnd(text, i)) {
            endRow();
            i += c == '\r' ? 2 : 1;
        } else {
            cellEmpty = false;
            fieldStart = false;
            ++i;
        }
    }
    endRow();
    return MatrixTextError{MatrixTextError::Kind::tooLarge, line, filled, width};
}

} // namespace

CellSeparators fileCellSeparators(std::string_view text) {
    // A quote opens a quoted cell only where a cell starts; which characters start one
    // is what is being found out, so every candidate counts (a "," inside a cell of a
    // tab-separated file is rare, a quote right after it rarer still).
    bool fieldStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (fieldStart && c == '"') {
            for (++i; i < text.size(); ++i)
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"')
                        ++i;
                    else
                        break;
                }
            fieldStart = false;
            continue;
        }
        if (c == '\t' || c == ';')
            return CellSeparators::tabAndSemicolon;
        fieldStart = c == ',' || c == '\n';
    }
    return CellSeparators::comma;
}

std::variant<GridTexts, MatrixTextError>
parseMatrixText(std::string_view text, const MatrixTextLimits& limits, CellSeparators separators) {
    using Kind = MatrixTextError::Kind;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row(1);
    bool fieldStart = true;
    std::int32_t line = 1;
    // Cells read so far: the rows stay sparse, but a text of nothing but separators
    // must not become millions of cells either.
    std::size_t cells = 1;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto tooLarge = [&] {
        return trueSize(text, i, rows, row.size(), row.back().empty(), fieldStart, line,
                        separators);
    };
    while (i < n) {
        const char c = text[i];
        if (fieldStart && c == '"') {
            const std::int32_t opened = line;
            bool closed = false;
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        row.back() += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                if (text[i] == '\n')
                    ++line;
                row.back() += text[i++];
            }
            if (!closed)
                return MatrixTextError{Kind::unclosedQuote, opened};
            if (i < n && !isSeparator(text[i], separators) && !isLineEnd(text, i))
                return MatrixTextError{Kind::textAfterQuote, line};
            fieldStart = false;
        } else if (isSeparator(c, separators)) {
            if (row.size() >= limits.maxCols || ++cells > limits.maxCells)
                return tooLarge();
            row.emplace_back();
            fieldStart = true;
            ++i;
        } else if (isLineEnd(text, i)) {
            if (++cells > limits.maxCells)
                return tooLarge();
            rows.push_back(std::move(row));
            row.assign(1, std::string());
            fieldStart = true;
            i += c == '\r' ? 2 : 1;
            ++line;
        } else {
            row.back() += c;
            fieldStart = false;
            ++i;
        }
    }
    rows.push_back(std::move(row));

    auto blank = [](const std::vector<std::string>& r) { return r.size() == 1 && r[0].empty(); };
    while (!rows.empty() && blank(rows.back()))
        rows.pop_back();
    if (rows.empty())
        return GridTexts(rasm{0, 0});

    std::size_t width = 0;
    for (const auto& r : rows)
        width = std::max(width, r.size());
    if (rows.size() > limits.maxRows || width > limits.maxCols ||
        width > limits.maxCells / rows.size())
        return MatrixTextError{Kind::tooLarge, line, rows.size(), width};
    GridTexts grid(rasm{static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(width)});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.text(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)) =
                std::move(rows[r][c]);
    return grid;
}

std::string formatMatrixText(const GridTexts& grid, char separator, std::string_view lineEnd) {
    std::string out;
    for (std::int32_t r = 0; r < grid.size.row; ++r) {
        for (std::int32_t c = 0; c < grid.size.col; ++c) {
            if (c > 0)
                out += separator;
            const std::string& t = grid.text(r, c);
            if (t.find_first_of("\t;\"\r\n") == std::string::npos) {
                out += t;
                continue;
            }
            out += '"';
            for (char ch : t) {
                if (ch == '"')
                    out += '"';
                out += ch;
            }
            out += '"';
        }
        out += lineEnd;
    }
    return out;
}

} // namespace korvalen
