/*
 * Records a run's blocks as sizes, operations and pivots, and keeps exact values for some of them
 * as checkpoints. step() appends a block, may store a checkpoint and lets thin() bring the stored
 * bytes down; reading picks a start, either a checkpoint or the cached state of an earlier read,
 * replays operations forward to the wanted block and formats the values as texts. For work on
 * another thread the same path is split in three: startFor() copies a start, rebuild() replays
 * that copy, and keep() hands the end state back as the cache.
 */
#include "command/step_record.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace korvalen {

namespace {

// What a value holds on the heap and beside it.
std::size_t bytesOf(const compl &v) {
    const mpq_class& q = v.value();
    // The object itself plus the GMP limbs of numerator and denominator: 3/2 has one limb in each,
    // so with 8-byte limbs it counts sizeof + 16. A zero numerator has no limbs.
    return sizeof(compl ) +
           (mpz_size(q.get_num_mpz_t()) + mpz_size(q.get_den_mpz_t())) * sizeof(mp_limb_t);
}

// A factor as the run applied it: its text says where its sign stood.
compl factorOf(const RowOp& op) {
    // "3/-2" contains "/-" and sets the flag; "-3/2" does not, although both factors have the same
    // value. Without the flag a replayed cell could print its sign in another place than the run
    // did.
    return compl(op.factor, op.factorText.find("/-") != std::string::npos);
}

std::size_t cellIndex(std::int32_t r, std::int32_t cols, std::int32_t c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(c);
}

} // namespace

StepRecord::StepRecord(std::size_t checkpointBytes) : budget_(checkpointBytes) {}

// The budget stays as constructed. Spacing returns to 1, so a new run again starts with a
// checkpoint at every block.
void StepRecord::clear() {
    blocks_.clear();
    checkpoints_.clear();
    spacing_ = 1;
    checkpointBytes_ = 0;
    last_ = Step{};
    cache_ = Replayed{};
    cached_ = false;
}

void StepRecord::step(const Step& step) {
    const std::size_t index = blocks_.size();
    // A block of another size than the one before cannot be replayed onto: it is kept.
    const bool resized =
        index > 0 && (blocks_.back().rows != step.rows || blocks_.back().cols != step.cols);
    // A checkpoint's values come from the block's producer, exact: the texts are only
    // ever written.
    if (!step.values)
        throw std::logic_error("StepRecord::step: a block came without its values");
    // Must come before thin(), which looks up the sizes of a checkpoint's block in blocks_.
    blocks_.push_back(Block{step.rows, step.cols, step.ops, step.pivots});
    last_ = step;
    last_.values = nullptr; // lent for this call only
    // Block 0 passes for any spacing, since 0 % spacing_ is 0. With spacing 4 the blocks 0, 4, 8
    // get checkpoints, and a resized block 6 gets one as well.
    if (index % spacing_ != 0 && !resized)
        return;
    Checkpoint point;
    point.block = index;
    point.values.reserve(step.cells.size());
    for (std::int32_t r = 0; r < step.rows; ++r)
        for (std::int32_t c = 0; c < step.cols; ++c) {
            point.values.push_back(step.values->value(r, c));
            point.bytes += bytesOf(point.values.back());
        }
    checkpointBytes_ += point.bytes;
    checkpoints_.push_back(std::move(point));
    thin();
}

void StepRecord::thin() {
    while (checkpointBytes_ > budget_ && checkpoints_.size() > 1) {
        // Doubling keeps a subset of the earlier multiples: blocks 0, 1, 2, 3, 4 become 0, 2, 4
        // and then 0, 4. The byte total is summed anew from those kept.
        spacing_ *= 2;
        std::vector<Checkpoint> kept;
        checkpointBytes_ = 0;
        for (std::size_t i = 0; i < checkpoints_.size(); ++i) {
            Checkpoint& point = checkpoints_[i];
            const bool resized =
                point.block > 0 && (blocks_[point.block - 1].rows != blocks_[point.block].rows ||
                                    blocks_[point.block - 1].cols != blocks_[point.block].cols);
            if (point.block % spacing_ == 0 || resized) {
                checkpointBytes_ += point.bytes;
                kept.push_back(std::move(point));
            }
        }
        checkpoints_ = std::move(kept);
        cached_ = false;
    }
}

// Moves the state forward only; a state already at or past `to` is left as it is. The stop flag is
// read once per block, so a stopped state still stands at a whole block. Relaxed order is enough
// because no other data is passed through the flag.
bool StepRecord::replay(Replayed& state, std::size_t to, const std::atomic<bool>* stop) const {
    mpq_class scratch;
    while (state.block < to) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        // Advances first, because a block's operations lead from the block before to it: going
        // from 4 to 6 applies the operations of 5 and then of 6.
        const Block& block = blocks_[++state.block];
        const std::int32_t rows = state.rows, cols = state.cols;
        for (const RowOp& op : block.ops) {
            // The rows below the printed ones are zero throughout a run (no step puts a
            // value outside the extent of the matrix as entered): an operation on one of
            // them changes nothing printed, and an exchange with one brings a zero row.
            const bool rowIn = op.row < rows, otherIn = op.other < rows;
            switch (op.kind) {
            case RowOp::Kind::exchange:
                if (rowIn && otherIn) {
                    for (std::int32_t c = 0; c < cols; ++c)
                        std::swap(state.values[cellIndex(op.row, cols, c)],
                                  state.values[cellIndex(op.other, cols, c)]);
                } else if (rowIn != otherIn) {
                    const std::int32_t inside = rowIn ? op.row : op.other;
                    for (std::int32_t c = 0; c < cols; ++c)
                        state.values[cellIndex(inside, cols, c)] = compl();
                }
                break;
            case RowOp::Kind::addMultiple: {
                if (!rowIn || !otherIn)
                    break;
                const compl k = factorOf(op);
                for (std::int32_t c = 0; c < cols; ++c) {
                    const compl & from = state.values[cellIndex(op.other, cols, c)];
                    if (!from.isZero())
                        state.values[cellIndex(op.row, cols, c)].addProduct(from, k, scratch);
                }
                break;
            }
            case RowOp::Kind::scale: {
                if (!rowIn)
                    break;
                const compl k = factorOf(op);
                for (std::int32_t c = 0; c < cols; ++c) {
                    compl &cell = state.values[cellIndex(op.row, cols, c)];
                    if (!cell.isZero())
                        cell.multiplyBy(k);
                }
                break;
            }
            }
        }
    }
    return true;
}

Step StepRecord::stepOf(const Replayed& state) const {
    const Block& block = blocks_[state.block];
    Step step;
    step.rows = block.rows;
    step.cols = block.cols;
    step.ops = block.ops;
    step.pivots = block.pivots;
    step.cells.reserve(state.values.size());
    for (const compl &v : state.values)
        step.cells.push_back(formatValue(v));
    return step;
}

// Const, yet it moves the shared cache_, so two threads must not call it at once. The last block
// comes from last_ with no replay.
Step StepRecord::operator[](std::size_t i) const {
    if (i >= blocks_.size())
        throw std::out_of_range("StepRecord: no such block");
    if (i + 1 == blocks_.size())
        return last_;
    // The checkpoint at or before the block; the cache when it is nearer.
    const Checkpoint* from = &checkpointFor(i);
    // With checkpoints at 0, 4, 8 and the cache at 6, block 7 replays one block from the cache;
    // block 5 lies behind the cache and restarts from 4; block 9 restarts from 8, which is nearer.
    if (!cached_ || cache_.block > i || cache_.block < from->block) {
        cache_.block = from->block;
        cache_.rows = blocks_[from->block].rows;
        cache_.cols = blocks_[from->block].cols;
        cache_.values = from->values;
        cached_ = true;
    }
    replay(cache_, i);
    return stepOf(cache_);
}

// Needs at least one recorded block. The list ascends, so the last match is the nearest one; as a
// resized block has its own checkpoint, no size change lies between the result and block i.
const StepRecord::Checkpoint& StepRecord::checkpointFor(std::size_t i) const {
    const Checkpoint* from = &checkpoints_.front();
    for (const Checkpoint& point : checkpoints_)
        if (point.block <= i)
            from = &point;
    return *from;
}

std::size_t StepRecord::replayWork(std::size_t i) const {
    if (i >= blocks_.size() || i + 1 == blocks_.size())
        return 0;
    const Checkpoint& from = checkpointFor(i);
    const std::size_t start =
        cached_ && cache_.block <= i && cache_.block >= from.block ? cache_.block : from.block;
    // Takes the checkpoint's bytes as the size of every block on the way: from a 1000-byte
    // checkpoint at 8, block 11 gives 3000. The start is chosen as operator[] chooses it.
    return (i - start) * from.bytes;
}

StepRecord::Replayed StepRecord::startFor(std::size_t i) const {
    if (i >= blocks_.size())
        throw std::out_of_range("StepRecord: no such block");
    // One block before: the rebuild gives the block before too.
    const std::size_t first = i > 0 ? i - 1 : 0;
    // A cache standing at i itself is no use here, as replay cannot step back to i - 1. The result
    // is a copy, so the caller's replay leaves cache_ alone.
    const Checkpoint& from = checkpointFor(first);
    if (cached_ && cache_.block <= first && cache_.block >= from.block)
        return cache_;
    return Replayed{from.block, blocks_[from.block].rows, blocks_[from.block].cols, from.values};
}

std::optional<StepRecord::Rebuilt> StepRecord::rebuild(Replayed start, std::size_t i,
                                                       const std::atomic<bool>& stop) const {
    Rebuilt rebuilt;
    if (i > 0) {
        if (!replay(start, i - 1, &stop))
            return std::nullopt;
        // Formatted now, because the same state is then carried on to block i.
        rebuilt.before = stepOf(start);
    }
    if (i + 1 == blocks_.size()) {
        // No replay is needed for the last block, so the state handed back stays at i - 1 (or at 0
        // when i is 0).
        rebuilt.block = last_;
    } else {
        if (!replay(start, i, &stop))
            return std::nullopt;
        rebuilt.block = stepOf(start);
    }
    rebuilt.end = std::move(start);
    return rebuilt;
}

void StepRecord::keep(Replayed end) const {
    // Ignores an end state without values, or one whose block number the record no longer reaches,
    // as can happen after clear().
    if (end.block >= blocks_.size() || end.values.empty())
        return;
    cache_ = std::move(end);
    cached_ = true;
}

std::vector<Step> StepRecord::all() const {
    std::vector<Step> steps;
    steps.reserve(blocks_.size());
    // Ascending order lets each read continue from the cache; descending order would go back to a
    // checkpoint each time.
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        steps.push_back((*this)[i]);
    return steps;
}

std::vector<Step> StepRecord::skeleton() const {
    std::vector<Step> steps;
    steps.reserve(blocks_.size());
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const Block& block = blocks_[i];
        Step step;
        step.rows = block.rows;
        step.cols = block.cols;
        step.ops = block.ops;
        step.pivots = block.pivots;
        steps.push_back(std::move(step));
    }
    if (!steps.empty()) {
        steps.back().cells = last_.cells;
        // With a single block, front and back are the same step and already have their cells.
        // Reading block 0 also sets the cache back to the start.
        if (steps.size() > 1)
            steps.front().cells = (*this)[0].cells;
    }
    return steps;
}

} // namespace korvalen
