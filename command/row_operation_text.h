// Row operations as a student writes them, read into the stream's RowOp values.
//
// One operation text is one of
//   an exchange          R1 <-> R2, R1 ↔ R2, I ↔ II, (1) <-> (2)
//   an assignment        R2 → R2 − 3·R1, R2 := R2 - 3 R1, R2 -> 2R2 - 3R1, R3 → ½·R3
//   a compound update    R2 += -3R1, R2 -= 3R1, R3 *= 1/2, R3 /= 2
//   a bare combination   R2 - 3R1, R2 + -3*R1, II − 3·I, (2) - 3(1), 1/2 R3, R3 / 2, -R3
// where the first row of a bare combination is the row that changes. A combination is
// elementary when it keeps its own row with a nonzero factor and adds a multiple of at
// most one other row: c·Rt + k·Ro is read as two operations, Rt *= c then Rt += k Ro
// (c = 1 gives the addition alone, no other row the scaling alone). A leading "> " (the
// --explain form) is allowed, so every line explainLine writes reads back.
//
// Rows are R2, r2, R₂, R_2 (from 1), Roman numerals I ... XC, or (2). Factors are read
// by the cell grammar (integers, decimals with the given separator, fractions,
// exponents) under the given number bound, or are one of the vulgar fractions ½ ⅓ ¼ …;
// a factor may be parenthesised, "(-3)". The minus sign is "-", "−" or "–"; a product
// is written with "*", "·", "×", "⋅", "∙" or nothing; the assignments are "→", "⟶", "->",
// ":=", "=", "←", "<-", the exchanges "↔", "⟷", "<->", "⇄".
//
// Several operations make one step when separated by a comma followed by a blank
// ("R2 - 2R1, R3 + R1"; a comma followed by a digit is a decimal comma). Steps are
// separated by ";" or line ends; blank steps are skipped.
#pragma once

#include "arith/celltext.h"
#include "command/steps.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvalen {

// Why an operation text was refused, and where: `operation` counts the operation texts
// from 1 (within a step for parseRowOperation, across all steps for parseRowSteps);
// `column` counts code points from 1 within that operation's text, its surrounding
// blanks left out.
struct RowOpTextError {
    std::int32_t operation = 1;
    std::int32_t column = 1;
    std::string message; // Russian, UTF-8, starting in lower case

    friend bool operator==(const RowOpTextError&, const RowOpTextError&) = default;
};

struct RowOpTextOptions {
    std::string decimalSeparator = ",";
    NumberBound numberBound = NumberBound::classic;
};

// One step: one or several operation texts separated by ", ", for a matrix of `rows`
// rows. The operations in the order they are applied (rows from 0, factors exact, their
// texts as the report writes values).
std::variant<std::vector<RowOp>, RowOpTextError>
parseRowOperation(std::string_view text, std::int32_t rows, const RowOpTextOptions& options = {});

// Several steps separated by ";" or line ends; errors count operations from 1 across
// all steps.
std::variant<std::vector<std::vector<RowOp>>, RowOpTextError>
parseRowSteps(std::string_view text, std::int32_t rows, const RowOpTextOptions& options = {});

// The operation texts of one step, each with its surrounding blanks removed, as the
// parser splits them (an empty piece stays, and is refused by the parser).
std::vector<std::string> splitStep(std::string_view step);

// The refusals' texts that do not depend on the operation (UTF-8).
namespace rowop {
inline constexpr const char* columnOperation =
    "преобразования столбцов меняют решения системы; здесь допустимы только "
    "преобразования строк";
inline constexpr const char* bareNumber =
    "номер строки пишется как R2, II или (2): просто число — это множитель "
    "(например, R2 - 3R1, R1 <-> R2, R3 * 1/2)";
inline constexpr const char* expectedRow = "ожидался номер строки (R2, II или (2))";
inline constexpr const char* scaleByZero =
    "умножать строку на 0 нельзя: это не элементарное преобразование";
inline constexpr const char* divideByZero = "делить строку на 0 нельзя";
inline constexpr const char* addToItself =
    "к строке прибавляют кратное другой строки, а не её самой";
inline constexpr const char* notElementary =
    "это не элементарное преобразование: к строке прибавляют кратное только одной "
    "другой строки";
inline constexpr const char* rowTimesRow =
    "это не элементарное преобразование: строку умножают на число, а не на строку";
inline constexpr const char* targetDropped =
    "это не элементарное преобразование: изменяемая строка должна остаться в правой "
    "части с ненулевым множителем";
inline constexpr const char* exchangeWithItself = "строку меняют местами с другой строкой";
inline constexpr const char* numberOutOfRange = "слишком большое/маленькое число в множителе";
inline constexpr const char* badNumber = "неверное число";
inline constexpr const char* badRoman = "неверное римское число (допустимы I ... XC)";
inline constexpr const char* mixedNumber = "смешанное число не принимается: пишите 5/2";
inline constexpr const char* fractionDivisor =
    "делитель — одно число; на дробь умножайте: R3 * 3/2";
inline constexpr const char* expectedFactor = "ожидалось число";
inline constexpr const char* expectedOperation =
    "ожидалась операция: R2 - 3R1, R1 <-> R2, R3 * 1/2";
inline constexpr const char* trailingText = "лишний текст после операции";
inline constexpr const char* emptyOperation = "пустая операция";
// "непонятный знак «…»" with the character.
std::string unexpectedCharacter(std::string_view utf8Character);
// "непонятное слово «…»".
std::string unknownWord(std::string_view utf8Word);
// "строки 5 нет: строки матрицы — с 1 по 3".
std::string rowOutOfRange(std::int64_t row, std::int32_t rows);
} // namespace rowop

} // namespace korvalen
