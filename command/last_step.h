// A sink between the reduction and another sink that keeps the last block, for the
// formatters that read the result after the report has been written.
#pragma once

#include "command/steps.h"

#include <optional>
#include <vector>

namespace korvalen {

class LastStepKeeper : public StepSink {
public:
    // keepAll: every block is kept too (a spreadsheet's copy of the whole report).
    explicit LastStepKeeper(StepSink& next, bool keepAll = false)
        : next_(next), keepAll_(keepAll) {}
    void step(const Step& step) override {
        next_.step(step);
        last_ = step;
        if (keepAll_)
            all_.push_back(step);
    }
    const std::optional<Step>& last() const { return last_; }
    const std::vector<Step>& all() const { return all_; }

private:
    StepSink& next_;
    bool keepAll_ = false;
    std::optional<Step> last_;
    std::vector<Step> all_;
};

} // namespace korvalen
