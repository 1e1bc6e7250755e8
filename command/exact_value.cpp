#include "command/exact_value.h"

#include <stdexcept>
#include <string>

namespace korvalen {

namespace {

// An optional minus and at least one digit; nothing else (mpz's own reader would
// also take blanks, a plus and other bases).
mpz_class integerOf(std::string_view text, std::string_view whole) {
    const std::size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() == digits)
        throw std::invalid_argument("not a display text: \"" + std::string(whole) + "\"");
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            throw std::invalid_argument("not a display text: \"" + std::string(whole) + "\"");
    return mpz_class(std::string(text), 10);
}

} // namespace

mpq_class exactValue(std::string_view displayText) {
    const std::size_t slash = displayText.find('/');
    if (slash == std::string_view::npos)
        return mpq_class(integerOf(displayText, displayText));
    const mpz_class num = integerOf(displayText.substr(0, slash), displayText);
    const mpz_class den = integerOf(displayText.substr(slash + 1), displayText);
    if (den == 0)
        throw std::invalid_argument("zero denominator: \"" + std::string(displayText) + "\"");
    mpq_class q(num, den);
    q.canonicalize(); // moves the sign to the numerator and cancels
    return q;
}

std::vector<mpq_class> exactValues(const Step& block) {
    std::vector<mpq_class> values;
    values.reserve(block.cells.size());
    for (const std::string& text : block.cells)
        values.push_back(exactValue(text));
    return values;
}

ExactBlock exactBlock(const Step& block) {
    return ExactBlock(rasm{block.rows, block.cols}, exactValues(block));
}

} // namespace korvalen
