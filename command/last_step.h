// A sink between the reduction and another sink that keeps the last block, for the
// formatters that read the result after the report has been written.
#pragma once

#include "command/steps.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvalen {

class LastStepKeeper : public StepSink {
public:
    // keepAll: every block is kept too (a spreadsheet's copy of the whole report).
    // firstColumn: the kept last block has the texts of the columns from it on, and
    // empty texts to their left (the inverse reads the right half of A|I alone).
    explicit LastStepKeeper(StepSink& next, bool keepAll = false, std::int32_t firstColumn = 0)
        : next_(next), keepAll_(keepAll), firstColumn_(firstColumn) {}
    void step(const Step& step) override {
        next_.step(step);
        if (keepAll_)
            all_.push_back(step);
        // The block before goes first and the copy is made to size: what is kept is one
        // block's texts as they are now, not the longest each cell ever had.
        last_.reset();
        Step& kept = last_.emplace();
        kept.rows = step.rows;
        kept.cols = step.cols;
        kept.ops = step.ops;
        kept.pivots = step.pivots;
        if (firstColumn_ <= 0) {
            kept.cells = step.cells;
            return;
        }
        kept.cells.resize(step.cells.size());
        for (std::int32_t r = 0; r < step.rows; ++r)
            for (std::int32_t c = firstColumn_; c < step.cols; ++c)
                kept.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(step.cols) +
                           static_cast<std::size_t>(c)] = step.cell(r, c);
    }
    // The kept blocks' operations are read by the spreadsheet alone.
    bool wantsOperations() const override { return keepAll_ || next_.wantsOperations(); }
    const std::optional<Step>& last() const { return last_; }
    const std::vector<Step>& all() const { return all_; }

private:
    StepSink& next_;
    bool keepAll_ = false;
    std::int32_t firstColumn_ = 0;
    std::optional<Step> last_;
    std::vector<Step> all_;
};

} // namespace korvalen
