/*
 * Writes a row operation either as a formula with arrows and subscript row numbers or as a Russian
 * sentence. Both forms count rows from 1, though the operation holds them from 0, and both take
 * op.row as the row that changes and op.other as the second row. They share textbookValue() for
 * signed factors.
 */
#include "command/op_typography.h"

#include <string_view>

namespace korvalen {

namespace {

constexpr std::string_view minus = "\u2212";

std::string row(std::int32_t index) {
    // Appended, not "R" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
    // plus a temporary string.
    std::string name = "R";
    name += subscriptDigits(index + 1);
    return name;
}

} // namespace

std::string subscriptDigits(std::int64_t n) {
    // Strings and not characters, since each subscript digit takes several bytes in UTF-8.
    static constexpr std::string_view digits[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    std::string text;
    if (n < 0) {
        text = "₋";
        n = -n;
    }
    const std::string decimal = std::to_string(n);
    for (char d : decimal)
        text += digits[d - '0'];
    return text;
}

// The sign is taken off before GMP writes the digits, so its ASCII hyphen never appears. A whole
// number has no denominator: -4 gives "−4".
std::string textbookValue(const mpq_class& value) {
    if (value < 0)
        return std::string(minus) + mpq_class(-value).get_str(10);
    return value.get_str(10);
}

std::string textbookOp(const RowOp& op) {
    switch (op.kind) {
    case RowOp::Kind::exchange:
        return row(op.row) + " ↔ " + row(op.other);
    case RowOp::Kind::scale:
        // A factor of -1 is written as a bare sign before the row, without the digit 1.
        if (op.factor == -1)
            return row(op.row) + " → " + std::string(minus) + row(op.row);
        return row(op.row) + " → " + textbookValue(op.factor) + "·" + row(op.row);
    case RowOp::Kind::addMultiple: {
        // The sign becomes the operator between the rows, so only the size is written, and a size
        // of 1 is left out: -1 gives " − " and then the row.
        const mpq_class size = abs(op.factor);
        std::string text = row(op.row) + " → " + row(op.row);
        text += op.factor < 0 ? " \u2212 " : " + ";
        if (size != 1)
            text += size.get_str(10) + "·";
        return text + row(op.other);
    }
    }
    return {};
}

std::string opInWords(const RowOp& op) {
    const std::string a = std::to_string(op.row + 1), b = std::to_string(op.other + 1);
    switch (op.kind) {
    case RowOp::Kind::exchange:
        return "поменять местами строки " + a + " и " + b;
    case RowOp::Kind::scale:
        return "строку " + a + " умножить на " + textbookValue(op.factor);
    case RowOp::Kind::addMultiple:
        // Here the sign stays with the factor, as the sentence always says that a row is added.
        return "к строке " + a + " прибавить строку " + b + ", умноженную на " +
               textbookValue(op.factor);
    }
    return {};
}

} // namespace korvalen
