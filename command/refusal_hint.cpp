#include "command/refusal_hint.h"

#include "arith/exceptions.h"
#include "command/messages.h"

#include <string_view>

namespace korvalen {

namespace {

// Whether the text is read (or is refused only for its size, not its form).
bool readsAsNumber(std::string_view text, std::string_view separator, NumberBound bound) {
    try {
        parseCellText(text, separator, bound);
        return true;
    } catch (const Exception& failure) {
        // Compared as text: the same literal may sit at two addresses in two units.
        return std::string_view(messages::forFailure(failure)) != messages::badInput;
    }
}

std::string separatorName(std::string_view separator) {
    if (separator == ",")
        return "запятая";
    if (separator == ".")
        return "точка";
    return "«" + std::string(separator) + "»";
}

} // namespace

std::optional<std::string> refusalHint(std::string_view text, std::string_view separator,
                                       NumberBound bound) {
    if (readsAsNumber(text, separator, bound))
        return std::nullopt;
    // The other of the two usual separators, put where the user wrote it.
    for (char other : {'.', ','}) {
        if (separator == std::string_view(&other, 1) || text.find(other) == std::string_view::npos)
            continue;
        std::string mended;
        for (char ch : text) {
            if (ch == other)
                mended += separator;
            else
                mended += ch;
        }
        if (readsAsNumber(mended, separator, bound))
            return "десятичный разделитель — " + separatorName(separator);
    }
    // A denominator side that is a number, and zero: the whole text fails only for that.
    const std::size_t bar = text.find('/');
    if (bar != std::string_view::npos && readsAsNumber(text.substr(0, bar), separator, bound)) {
        try {
            if (readDecimal(text.substr(bar + 1), separator).digits.empty())
                return "знаменатель равен нулю";
        } catch (const Exception&) {
        }
    }
    return std::nullopt;
}

} // namespace korvalen
