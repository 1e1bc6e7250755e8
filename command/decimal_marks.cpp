/*
 * Finds the one decimal mark the grid's numbers share and rewrites those cells with the user's
 * separator. A first pass over the texts only gathers which marks occur; a second changes texts,
 * and only once a single foreign mark is certain.
 */
#include "command/decimal_marks.h"

#include "arith/celltext.h"
#include "arith/exceptions.h"

#include <string>

namespace korvalen {

namespace {

// readDecimal is called only for whether it throws: an Exception means the text is no number with
// this mark, and the value read is dropped.
bool isSide(std::string_view side, std::string_view mark) {
    try {
        readDecimal(side, mark);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

bool isNumberWithMark(std::string_view text, char mark) {
    if (text.find(mark) == std::string_view::npos)
        return false;
    const std::string_view separator(&mark, 1);
    // A fraction is split at its first "/", as the cell grammar splits it.
    const std::size_t bar = text.find('/');
    if (bar == std::string_view::npos)
        return isSide(text, separator);
    return isSide(text.substr(0, bar), separator) && isSide(text.substr(bar + 1), separator);
}

void adoptDecimalMark(GridTexts& grid, std::string_view userSeparator) {
    bool point = false, comma = false;
    for (const std::string& text : grid.texts) {
        point = point || isNumberWithMark(text, '.');
        comma = comma || isNumberWithMark(text, ',');
        if (point && comma)
            return;
    }
    // Both true has returned inside the loop, so equal here means that no cell holds a mark.
    if (point == comma)
        return;
    const char mark = point ? '.' : ',';
    if (userSeparator == std::string_view(&mark, 1))
        return;
    // With "," as the user's separator, "1.5/2" becomes "1,5/2" while "a.b" and "12" stay.
    for (std::string& text : grid.texts) {
        if (!isNumberWithMark(text, mark))
            continue;
        std::string converted;
        for (char c : text) {
            if (c == mark)
                converted += userSeparator;
            else
                converted += c;
        }
        text = std::move(converted);
    }
}

} // namespace korvalen
