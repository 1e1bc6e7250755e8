// Arbitrary bytes as one cell text, read with "," as the decimal separator by the
// program's parser and by the four-fraction rules on both integer types. Every text
// must end in a value or in one of the refusals the reduction command knows; all
// three must agree (the 32-bit rules wherever 32 bits suffice); the display text must
// be a well-formed reduced fraction that reads back as itself. With the bound lifted,
// only the over-large refusal may give way.

#include "arith/celltext.h"
#include "arith/compl.h"
#include "tests/arith/four_fraction.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/display_text.h"

#include <cstdint>
#include <gmpxx.h>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

using namespace korvalen;
using korvalen::fuzz::check;

enum class Outcome { value, abort, convert, ovfl, intOverflow };

struct Result {
    Outcome outcome;
    std::string shows; // the display text, for a value
};

// Parsing and the store into a cell by the four-fraction rules on Int, or (void) by
// the program's own parser.
template <class Int>
Result attempt(std::string_view text, NumberBound bound = NumberBound::classic) {
    try {
        if constexpr (std::is_void_v<Int>) {
            return {Outcome::value, formatValue(parseCellText(text, ",", bound))};
        } else {
            reference::basic_compl<Int> cell;
            cell = reference::parseCellText<Int>(text, ",");
            return {Outcome::value, reference::formatValue(cell)};
        }
    } catch (const EIntOverflow&) {
        return {Outcome::intOverflow, {}};
    } catch (const EAbort&) {
        return {Outcome::abort, {}};
    } catch (const EConvertError&) {
        return {Outcome::convert, {}};
    } catch (const Exception& e) {
        // The only other refusal the command turns into a message.
        check(e.message() == "ovfl");
        return {Outcome::ovfl, {}};
    }
}

// One side read exactly, by rules written here and sharing no code with the parser:
// an optional sign, digits with at most one "," (digits on neither side read as 0), an
// optional exponent "e"/"E" with an optional sign and at least one digit. Nothing for
// anything else, and for an exponent too large to work out (the parser refuses a
// nonzero side with it anyway; a zero one stays zero).
std::optional<mpq_class> exactSide(std::string_view side) {
    std::size_t i = 0;
    bool negative = false;
    if (i < side.size() && (side[i] == '+' || side[i] == '-'))
        negative = side[i++] == '-';
    std::string digits;
    std::int64_t fractional = 0;
    bool separator = false;
    for (; i < side.size(); ++i) {
        const char c = side[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            fractional += separator ? 1 : 0;
        } else if (c == ',' && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    if (digits.empty() && !separator)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < side.size() && (side[i] == 'e' || side[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < side.size() && (side[i] == '+' || side[i] == '-'))
            exponentNegative = side[i++] == '-';
        const std::size_t first = i;
        for (; i < side.size() && side[i] >= '0' && side[i] <= '9'; ++i)
            if (exponent < 1000000)
                exponent = exponent * 10 + (side[i] - '0');
        if (i == first)
            return std::nullopt;
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != side.size())
        return std::nullopt;
    const mpz_class mantissa(digits.empty() ? std::string("0") : digits, 10);
    if (mantissa == 0)
        return mpq_class(0);
    const std::int64_t power = exponent - fractional;
    if (power > 100000 || power < -100000)
        return std::nullopt;
    mpz_class ten;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(power < 0 ? -power : power));
    mpq_class value = power < 0 ? mpq_class(mantissa, ten) : mpq_class(mantissa * ten);
    value.canonicalize();
    return negative ? mpq_class(-value) : value;
}

bool plainCharacters(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == ',' || c == '+' || c == '-' || c == 'e' || c == 'E' ||
              c == '/'))
            return false;
    return true;
}

// An accepted text's value, exactly, against the sides read by exactSide: no rounding,
// so no false alarm for a value beyond a double ("630E304/,004" is 1.575e309).
void compareWithExactReading(std::string_view text, const fuzz::DisplayValue& shown) {
    if (text.empty() || !plainCharacters(text))
        return;
    const std::size_t slash = text.find('/');
    const auto num = exactSide(text.substr(0, slash));
    const auto den = slash == std::string_view::npos ? std::optional<mpq_class>(1)
                                                     : exactSide(text.substr(slash + 1));
    if (!num || !den || *den == 0)
        return;
    const mpq_class expected = *num / *den;
    mpq_class value(shown.numerator, shown.denominator);
    value.canonicalize(); // the denominator may carry the sign
    check(value == expected);
}

// A display text within the entry bounds reads back as itself; one beyond them is
// refused with "ovfl" and nothing else.
void checkReadsBack(const std::string& shows, const fuzz::DisplayValue& shown) {
    const mpz_class low("-2147483648"), high(46340);
    auto within = [&](const mpz_class& v) { return v >= low && v <= high; };
    const bool inBounds = within(shown.numerator) && within(shown.denominator);
    const Result again = attempt<mpz_class>(shows);
    if (inBounds) {
        check(again.outcome == Outcome::value);
        check(again.shows == shows);
    } else {
        check(again.outcome == Outcome::ovfl);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initConstants();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result small = attempt<std::int32_t>(text);
    const Result big = attempt<mpz_class>(text);
    const Result lean = attempt<void>(text);

    check(lean.outcome == big.outcome);
    check(lean.shows == big.shows);

    // Unbounded integers never overflow.
    check(big.outcome != Outcome::intOverflow);
    // Where 32 bits suffice the two types give the same verdict and the same text.
    if (small.outcome != Outcome::intOverflow) {
        check(small.outcome == big.outcome);
        check(small.shows == big.shows);
    }
    if (big.outcome == Outcome::value) {
        const auto shown = fuzz::readDisplayText(big.shows);
        check(shown.has_value());
        compareWithExactReading(text, *shown);
        checkReadsBack(big.shows, *shown);
    }

    // With the bound lifted a value stays the same value and a refusal of another kind
    // stays; an "ovfl" may give way to a value, or to what the later checks find
    // ("46341/" is then an empty denominator).
    const Result lifted = attempt<void>(text, NumberBound::unbounded);
    check(lifted.outcome != Outcome::intOverflow);
    if (lean.outcome != Outcome::ovfl)
        check(lifted.outcome == lean.outcome && lifted.shows == lean.shows);
    if (lifted.outcome == Outcome::value) {
        const auto shown = fuzz::readDisplayText(lifted.shows);
        check(shown.has_value());
        compareWithExactReading(text, *shown);
        // Its display text, whole numbers only, reads back as itself.
        const Result again = attempt<void>(lifted.shows, NumberBound::unbounded);
        check(again.outcome == Outcome::value && again.shows == lifted.shows);
    }
    return 0;
}
