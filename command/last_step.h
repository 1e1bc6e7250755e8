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
    // Which texts the kept last block holds.
    enum class Texts {
        all,
        // None (its cells are empty): the lines after the report read the last block's
        // values alone.
        none,
        // The inverse's right half of A|I alone, as a block of n columns, and only from
        // a block whose left half reads as I, with "1" on the diagonal and "0" elsewhere
        // (the texts of the values 1 and 0); other blocks keep no texts. The inverse is
        // written from that block, and A|I reaches it at most once, in its last block.
        rightOfIdentity,
    };
    // keepAll: every block is kept too (a spreadsheet's copy of the whole report).
    // order: the n of A|I for Texts::rightOfIdentity.
    explicit LastStepKeeper(StepSink& next, bool keepAll = false, Texts texts = Texts::all,
                            std::int32_t order = 0)
        : next_(next), keepAll_(keepAll), texts_(texts), order_(order) {}
    void step(const Step& step) override {
        next_.step(step);
        if (keepAll_)
            all_.push_back(step);
        // The block before goes first: what is kept is one block's texts as they are
        // now, not the longest each cell ever had.
        last_.reset();
        Step& kept = last_.emplace();
        kept.rows = step.rows;
        kept.cols = step.cols;
        kept.ops = step.ops;
        kept.pivots = step.pivots;
        if (texts_ == Texts::all) {
            kept.cells = step.cells;
        } else if (texts_ == Texts::rightOfIdentity && leftIsIdentity(step)) {
            kept.cols = order_;
            kept.cells.reserve(static_cast<std::size_t>(order_) * static_cast<std::size_t>(order_));
            for (std::int32_t r = 0; r < order_; ++r)
                for (std::int32_t c = order_; c < 2 * order_; ++c)
                    kept.cells.push_back(step.cell(r, c));
        }
    }
    // The kept blocks' operations are read by the spreadsheet alone.
    bool wantsOperations() const override { return keepAll_ || next_.wantsOperations(); }
    const std::optional<Step>& last() const { return last_; }
    const std::vector<Step>& all() const { return all_; }

private:
    bool leftIsIdentity(const Step& step) const {
        if (step.rows != order_ || step.cols != 2 * order_)
            return false;
        for (std::int32_t r = 0; r < order_; ++r)
            for (std::int32_t c = 0; c < order_; ++c)
                if (step.cell(r, c) != (r == c ? "1" : "0"))
                    return false;
        return true;
    }

    StepSink& next_;
    bool keepAll_ = false;
    Texts texts_ = Texts::all;
    std::int32_t order_ = 0;
    std::optional<Step> last_;
    std::vector<Step> all_;
};

} // namespace korvalen
