// A sink between the reduction and another sink that keeps the last block, for the
// formatters that read the result after the report has been written.
#pragma once

#include "command/steps.h"

#include <optional>

namespace korvalen {

class LastStepKeeper : public StepSink {
public:
    explicit LastStepKeeper(StepSink& next) : next_(next) {}
    void step(const Step& step) override {
        next_.step(step);
        last_ = step;
    }
    const std::optional<Step>& last() const { return last_; }

private:
    StepSink& next_;
    std::optional<Step> last_;
};

} // namespace korvalen
