// A hand-written block's values, read from its display texts by the tests' one reader:
// what a test lends a block it records (Step::values), since no producer stands behind
// it. The sign's place is the text's: "1/-2" keeps its sign in the denominator.
#pragma once

#include "arith/compl.h"
#include "command/steps.h"
#include "tests/display_value.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvalen::testing {

class TextBlockValues final : public BlockValues {
public:
    explicit TextBlockValues(const Step& block) : block_(block) {}
    compl value(std::int32_t r, std::int32_t c) const override {
        const std::string& text = block_.cell(r, c);
        return compl(displayValue(text), text.find("/-") != std::string::npos);
    }

private:
    const Step& block_;
};

} // namespace korvalen::testing
