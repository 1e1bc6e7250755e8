// A run's printed blocks held about as compactly as the terminal streams them: every
// block's size, row operations and pivots, the exact values of a few blocks (the
// checkpoints, the matrix as entered always among them) and the last block whole. Any
// other block is rebuilt on demand by replaying its operations from the checkpoint
// before it with the engine's own arithmetic, so it is the block the run printed, text
// for text, the sign's place included.
//
// The checkpoints are spaced evenly; whenever their values would take more than the
// record's budget the spacing doubles and every other one goes, so the record costs
// about that budget whatever the length of the run.
#pragma once

#include "arith/compl.h"
#include "command/steps.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvalen {

class StepRecord final : public StepSink {
public:
    static constexpr std::size_t defaultCheckpointBytes = std::size_t(32) << 20;

    StepRecord() : StepRecord(defaultCheckpointBytes) {}
    explicit StepRecord(std::size_t checkpointBytes);

    // Records the next block; it must carry its values (Step::values), else
    // std::logic_error.
    void step(const Step& step) override;
    // The operations are what a block is rebuilt from.
    bool wantsOperations() const override { return true; }

    std::size_t size() const { return blocks_.size(); }
    bool empty() const { return blocks_.empty(); }
    // Block i, rebuilt (i < size()). Reading the blocks in order replays each
    // operation once: the record remembers where it stopped.
    Step operator[](std::size_t i) const;
    Step at(std::size_t i) const { return (*this)[i]; }
    // A block's operations and pivots, without rebuilding it.
    const std::vector<RowOp>& operations(std::size_t i) const { return blocks_.at(i).ops; }
    // The last block, as it was printed.
    const Step& back() const { return last_; }
    // Every block whole, as a plain stream's sink would have kept them.
    std::vector<Step> all() const;
    // Every block's size, operations and pivots, without its cells (the first and the
    // last block keep theirs): what the determinant's and the rank's bookkeeping read.
    std::vector<Step> skeleton() const;

    // Values replayed up to a block: where a rebuild starts and ends.
    struct Replayed {
        std::size_t block = 0;
        std::int32_t rows = 0, cols = 0;
        std::vector<compl > values;
    };
    // A block and the one before it (none for the first), rebuilt off the caller's
    // thread: the start is taken on the record's thread, the replay (which reads only
    // what the record holds, so the record must not change meanwhile) runs anywhere and
    // stops early, with nothing, once `stop` is raised; the end is handed back to the
    // record so that the next block starts from there.
    struct Rebuilt {
        std::optional<Step> before;
        Step block;
        Replayed end;
    };
    Replayed startFor(std::size_t i) const;
    std::optional<Rebuilt> rebuild(Replayed start, std::size_t i,
                                   const std::atomic<bool>& stop) const;
    void keep(Replayed end) const;
    // The values a rebuild of block i would replay through, roughly: bytes of values
    // times blocks replayed. Small enough, a block is rebuilt where it is asked for.
    std::size_t replayWork(std::size_t i) const;

    std::size_t checkpointCount() const { return checkpoints_.size(); }
    // The bytes the checkpoints' values take, roughly.
    std::size_t checkpointBytes() const { return checkpointBytes_; }
    void clear();

private:
    struct Block {
        std::int32_t rows = 0, cols = 0;
        std::vector<RowOp> ops;
        std::vector<Pivot> pivots;
    };
    struct Checkpoint {
        std::size_t block = 0;
        std::vector<compl > values; // row by row, the block's rows and columns
        std::size_t bytes = 0;
    };
    void thin();
    // False when stopped.
    bool replay(Replayed& state, std::size_t to, const std::atomic<bool>* stop = nullptr) const;
    const Checkpoint& checkpointFor(std::size_t i) const;
    Step stepOf(const Replayed& state) const;

    std::size_t budget_;
    std::vector<Block> blocks_;
    std::vector<Checkpoint> checkpoints_; // in the order of their blocks; block 0 first
    std::size_t spacing_ = 1;
    std::size_t checkpointBytes_ = 0;
    Step last_;
    mutable Replayed cache_;
    mutable bool cached_ = false;
};

} // namespace korvalen
