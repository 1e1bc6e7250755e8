#include "arith/celltext.h"

#include <algorithm>
#include <utility>

namespace korvalen {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void notANumber(std::string_view side) {
    throw EConvertError("'" + std::string(side) + "' is not a valid floating point value");
}

// Exponents beyond this cannot bring any non-zero side back within the bounds, so
// saturating keeps the arithmetic on scale in range without changing a verdict.
constexpr std::int64_t exponentCap = 1'000'000'000;

} // namespace

DecimalText readDecimal(std::string_view side, std::string_view separator) {
    std::size_t i = 0;
    const std::size_t n = side.size();
    while (i < n && side[i] == ' ')
        ++i;

    DecimalText d;
    if (i < n && (side[i] == '+' || side[i] == '-')) {
        d.negative = side[i] == '-';
        ++i;
    }

    std::string mantissa; // every digit, integer and fractional part
    std::int64_t fractional = 0;
    bool sawSeparator = false;
    bool sawDigit = false;
    while (i < n) {
        if (isDigit(side[i])) {
            mantissa += side[i];
            if (sawSeparator)
                ++fractional;
            sawDigit = true;
            ++i;
        } else if (!sawSeparator && !separator.empty() &&
                   side.substr(i, separator.size()) == separator) {
            sawSeparator = true;
            i += separator.size();
        } else {
            break;
        }
    }
    if (!sawDigit && !sawSeparator)
        notANumber(side);

    std::int64_t exponent = 0;
    if (i < n && (side[i] == 'E' || side[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (side[i] == '+' || side[i] == '-')) {
            negativeExponent = side[i] == '-';
            ++i;
        }
        if (i == n || !isDigit(side[i]))
            notANumber(side);
        while (i < n && isDigit(side[i])) {
            exponent = std::min(exponent * 10 + (side[i] - '0'), exponentCap);
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    d.exponent = exponent;
    while (i < n && side[i] == ' ')
        ++i;
    if (i != n)
        notANumber(side);

    // digits * 10^(exponent - fractional); drop leading and trailing zeros.
    std::size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos)
        return DecimalText{d.negative, "", 0, exponent};
    std::size_t last = mantissa.find_last_not_of('0');
    d.digits = mantissa.substr(first, last - first + 1);
    d.scale = fractional - exponent - static_cast<std::int64_t>(mantissa.size() - 1 - last);
    return d;
}

template <class Int> basic_drob<Int> fromDecimal(const DecimalText& side) {
    basic_drob<Int> f;
    if (side.digits.empty()) {
        f.setChisl(Int(0)).setZnam(Int(1));
        return f;
    }
    if (side.scale > 9)
        throw Exception("ovfl");
    // The numerator: digits, times 10^-scale when the scale is negative. Ten digits
    // already exceed both bounds' magnitudes except -2147483648's, so anything
    // longer is refused before it is computed.
    const std::int64_t shift = side.scale < 0 ? -side.scale : 0;
    if (static_cast<std::int64_t>(side.digits.size()) + shift > 10)
        throw Exception("ovfl");
    std::int64_t numerator = 0;
    for (char c : side.digits)
        numerator = numerator * 10 + (c - '0');
    for (std::int64_t s = 0; s < shift; ++s)
        numerator *= 10;
    if (side.negative)
        numerator = -numerator;
    if (numerator > maxEnteredNumerator || numerator < INT32_MIN)
        throw Exception("ovfl");

    std::int32_t denominator = 1;
    for (std::int64_t s = 0; s < std::max<std::int64_t>(side.scale, 0); ++s)
        denominator *= 10;
    f.setChisl(Int(static_cast<std::int32_t>(numerator))).setZnam(Int(denominator));
    return f;
}

namespace {

// One side n / 10^k exactly, k >= 0, or "ovfl" beyond the unbounded kind's limits.
struct ExactSide {
    mpz_class numerator;
    mpz_class denominator;
};

ExactSide exactSide(const DecimalText& side) {
    // Zero is zero whatever its exponent, as under the classic bound.
    if (side.digits.empty())
        return {mpz_class(0), mpz_class(1)};
    if (side.exponent > maxUnboundedExponent || side.exponent < -maxUnboundedExponent)
        throw Exception("ovfl");
    if (side.scale > 9)
        throw Exception("ovfl");
    ExactSide exact{mpz_class(side.digits), mpz_class(1)};
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10,
                  static_cast<unsigned long>(side.scale < 0 ? -side.scale : side.scale));
    if (side.scale < 0)
        exact.numerator *= power;
    else
        exact.denominator = power;
    if (side.negative)
        exact.numerator = -exact.numerator;
    return exact;
}

ExactSide boundedSide(const DecimalText& side) {
    const drob f = fromDecimal<std::int32_t>(side);
    return {mpz_class(static_cast<long>(f.chisl)), mpz_class(static_cast<long>(f.znam))};
}

} // namespace

compl parseCellText(std::string_view text, std::string_view separator, NumberBound bound) {
    const auto side = [bound](const DecimalText& d) {
        return bound == NumberBound::unbounded ? exactSide(d) : boundedSide(d);
    };
    std::string_view numSide = "0";
    std::string_view denSide = "1";
    if (!text.empty()) {
        std::size_t slash = text.find('/');
        numSide = text.substr(0, slash);
        denSide = slash == std::string_view::npos ? std::string_view("1") : text.substr(slash + 1);
    }

    if (numSide.empty())
        throw EAbort();
    const ExactSide n = side(readDecimal(numSide, separator));
    if (denSide.empty())
        throw EAbort();
    const ExactSide d = side(readDecimal(denSide, separator));
    if (d.numerator == 0)
        throw EConvertError("'" + std::string(denSide) + "': the denominator is zero");

    // Each side is n / 10^k with a positive denominator; the cell is
    // (n1 * 10^k2) / (10^k1 * n2), so its denominator as written has the sign of n2.
    mpq_class value(n.numerator * d.denominator, n.denominator * d.numerator);
    value.canonicalize();
    return compl(std::move(value), sgn(d.numerator) < 0);
}

#define KORVALEN_INSTANTIATE(Int) template basic_drob<Int> fromDecimal<Int>(const DecimalText&);

KORVALEN_INSTANTIATE(std::int32_t)
KORVALEN_INSTANTIATE(mpz_class)

} // namespace korvalen
