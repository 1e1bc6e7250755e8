#include "engine/matrix.h"

#include "engine/interrupted.h"
#include "engine/row_workers.h"

#include <algorithm>
#include <utility>

namespace korvalen {

matrix::matrix(rasm size)
    : rows_(size.row), cols_(size.col),
      cells_(static_cast<std::size_t>(size.row) * static_cast<std::size_t>(size.col)),
      rowAt_(static_cast<std::size_t>(size.row)), textStale_(cells_.size(), 1) {
    for (std::int32_t r = 0; r < rows_; ++r)
        rowAt_[static_cast<std::size_t>(r)] = r;
    initExtent();
}

void matrix::set(std::int32_t r, std::int32_t c, compl value) {
    endFractionFree();
    compl &cell = cells_[index(r, c)];
    const bool wasZero = cell.isZero();
    cell = std::move(value);
    textStale_[place(r, c)] = 1;
    if (wasZero == cell.isZero())
        return;
    std::int32_t& lead = lead_[row(r)];
    if (wasZero) {
        cellBecameNonzero(c);
        lead = std::min(lead, c);
    } else {
        cellBecameZero(c);
        if (lead == c)
            while (lead < cols_ && at(r, lead).isZero())
                ++lead;
    }
    positionChanged(r);
}

void matrix::throwIfStopped() const {
    if (stop_ && stop_->load(std::memory_order_relaxed))
        throw Interrupted{};
}

void matrix::allocateTexts() const {
    if (texts_.empty())
        texts_.resize(cells_.size());
}

const std::string& matrix::text(std::int32_t r, std::int32_t c) const {
    const std::size_t i = place(r, c);
    if (textStale_[i]) {
        // Every text is stale until the strings are made: a made one needs no look.
        allocateTexts();
        texts_[i] = formatValue(valueAt(index(r, c)));
        textStale_[i] = 0;
    }
    return texts_[i];
}

void matrix::forRows(std::int32_t rows, std::int32_t cols, std::size_t work,
                     const std::function<void(std::int32_t)>& each) const {
    // Jobs of whole rows, a few thousand cells each.
    const std::size_t perJob =
        std::max<std::size_t>(1, 2048 / std::max<std::size_t>(1, static_cast<std::size_t>(cols)));
    const std::size_t jobs = (static_cast<std::size_t>(rows) + perJob - 1) / perJob;
    const auto job = [&](std::size_t j) {
        const std::size_t end = std::min(static_cast<std::size_t>(rows), (j + 1) * perJob);
        for (std::size_t r = j * perJob; r < end; ++r) {
            throwIfStopped(); // a row of large numbers takes a while to write out
            each(static_cast<std::int32_t>(r));
        }
    };
    if (work < shareFrom_)
        for (std::size_t j = 0; j < jobs; ++j)
            job(j);
    else
        RowWorkers::shared().run(jobs, job);
}

void matrix::makeTexts(std::int32_t rows, std::int32_t cols) const {
    // Only the texts to make are work: a block's other texts are kept.
    std::size_t stale = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        const char* flags = &textStale_[place(r, 0)];
        stale += static_cast<std::size_t>(std::count(flags, flags + cols, 1));
    }
    if (stale == 0)
        return;
    allocateTexts(); // before the rows are shared: text() then changes no vector
    forRows(rows, cols, stale, [&](std::int32_t r) {
        if (fractionFree_)
            makeRowValues(r, cols);
        for (std::int32_t c = 0; c < cols; ++c)
            text(r, c);
    });
}

std::size_t matrix::textBytesToMake(std::int32_t rows, std::int32_t cols) const {
    std::size_t bytes = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        // A fraction-free row's values are made with its row operation; any not made
        // yet are made here.
        if (fractionFree_)
            makeRowValues(r, cols);
        for (std::int32_t c = 0; c < cols; ++c)
            if (textStale_[place(r, c)]) {
                // mpz_sizeinbase may count one digit too many, never too few.
                const mpq_class& q = at(r, c).value();
                bytes += mpz_sizeinbase(q.get_num_mpz_t(), 10) +
                         mpz_sizeinbase(q.get_den_mpz_t(), 10) + 3;
            }
    }
    return bytes;
}

std::string matrix::lendText(std::int32_t r, std::int32_t c) const {
    text(r, c);
    return std::move(texts_[place(r, c)]);
}

void matrix::swapTexts(std::vector<std::string>& other) const {
    texts_.swap(other);
}

void matrix::returnText(std::int32_t r, std::int32_t c, std::string&& text) const {
    texts_[place(r, c)] = std::move(text);
}

std::vector<mpq_class> matrix::releaseValues(std::int32_t rows, std::int32_t cols) {
    std::vector<mpq_class> values;
    values.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c) {
            const std::size_t i = index(r, c);
            valueAt(i); // a fraction-free cell's value is made first
            values.push_back(cells_[i].release());
        }
    return values;
}

bool matrix::equals(const matrix& other) const {
    for (std::int32_t r = 0; r < other.rows_; ++r)
        for (std::int32_t c = 0; c < other.cols_; ++c)
            if (!(at(r, c) == other.at(r, c)))
                return false;
    return true;
}

void matrix::swapRows(std::int32_t a, std::int32_t b) {
    if (observer_)
        observer_->exchange(a, b);
    if (a == b)
        return;
    if (!exchanged_) {
        rowAtStepBegan_ = rowAt_;
        exchanged_ = true;
    }
    std::swap(rowAt_[static_cast<std::size_t>(a)], rowAt_[static_cast<std::size_t>(b)]);
    if (!texts_.empty())
        std::swap_ranges(texts_.begin() + static_cast<std::ptrdiff_t>(place(a, 0)),
                         texts_.begin() + static_cast<std::ptrdiff_t>(place(a + 1, 0)),
                         texts_.begin() + static_cast<std::ptrdiff_t>(place(b, 0)));
    std::swap_ranges(textStale_.begin() + static_cast<std::ptrdiff_t>(place(a, 0)),
                     textStale_.begin() + static_cast<std::ptrdiff_t>(place(a + 1, 0)),
                     textStale_.begin() + static_cast<std::ptrdiff_t>(place(b, 0)));
    firstRowCache_ = -1;
    positionChanged(a);
    positionChanged(b);
}

// src * 0 is 0, and 0 + x is x with its sign where it was, so a zero factor or a zero
// value of src changes nothing and is skipped.
void matrix::addRowMultiple(std::int32_t src, std::int32_t dst, const compl &k) {
    endFractionFree();
    if (observer_)
        observer_->addMultiple(src, dst, k);
    if (k.isZero() || !rowNonzero(src))
        return;
    // Each column is stored before the next is read, so src == dst scales by k + 1.
    compl *from = &cells_[index(src, 0)];
    compl *to = &cells_[index(dst, 0)];
    char* stale = &textStale_[place(dst, 0)];
    for (std::int32_t c = 0; c < cols_; ++c) {
        if (c % cellsPerStopCheck == 0)
            throwIfStopped();
        if (from[c].isZero())
            continue;
        const bool wasZero = to[c].isZero();
        to[c].addProduct(from[c], k, scratch_);
        stale[c] = 1;
        if (wasZero != to[c].isZero()) {
            if (wasZero)
                cellBecameNonzero(c);
            else
                cellBecameZero(c);
        }
    }
    valuesChanged_ = true;
    rowValuesChanged(dst);
}

void matrix::addRowMultiples(std::int32_t src, const std::vector<RowUpdate>& updates) {
    endFractionFree();
    for (const RowUpdate& u : updates) {
        if (u.dst == src) { // not for a batch: one after the other
            for (const RowUpdate& v : updates)
                addRowMultiple(src, v.dst, v.k);
            return;
        }
    }
    if (observer_)
        for (const RowUpdate& u : updates)
            observer_->addMultiple(src, u.dst, u.k);
    if (!rowNonzero(src))
        return;
    std::vector<const RowUpdate*> work;
    for (const RowUpdate& u : updates)
        if (!u.k.isZero())
            work.push_back(&u);
    if (work.empty())
        return;

    // Each job changes only its own row's cells and texts; which cells turned zero or
    // nonzero is collected per row and counted afterwards, on this thread: the first
    // such cell of a row in a flat list (a one-column row has no other), the rest in
    // a list of its own.
    std::vector<std::int32_t> firstFlip(work.size(), 0); // c + 1, or -(c + 1); 0: none
    std::vector<std::vector<std::int32_t>> moreFlips(cols_ > 1 ? work.size() : 0);
    const compl * from = &cells_[index(src, 0)];
    // A short row's update is a few hundred nanoseconds, less than the cost of its limbs
    // crossing to another thread's allocator and back: only rows of some length go to
    // the helpers, and only batches of enough cells to pay for waking them.
    const bool shared = work.size() * static_cast<std::size_t>(cols_) >= shareFrom_ &&
                        (cols_ >= minSharedRow || shareFrom_ == 0);
    auto job = [&](std::size_t w) {
        // One per thread, kept between batches: its limbs are reused, not reallocated.
        static thread_local mpq_class scratch;
        compl *to = &cells_[index(work[w]->dst, 0)];
        char* stale = &textStale_[place(work[w]->dst, 0)];
        for (std::int32_t c = 0; c < cols_; ++c) {
            if (c % cellsPerStopCheck == 0)
                throwIfStopped();
            if (from[c].isZero())
                continue;
            const bool wasZero = to[c].isZero();
            to[c].addProduct(from[c], work[w]->k, scratch);
            stale[c] = 1;
            if (wasZero != to[c].isZero()) {
                const std::int32_t f = wasZero ? c + 1 : -(c + 1);
                if (firstFlip[w] == 0)
                    firstFlip[w] = f;
                else
                    moreFlips[w].push_back(f);
            }
        }
    };
    if (shared)
        RowWorkers::shared().run(work.size(), job);
    else
        for (std::size_t w = 0; w < work.size(); ++w)
            job(w);

    for (std::size_t w = 0; w < work.size(); ++w) {
        countFlips(firstFlip[w], moreFlips.empty() ? nullptr : &moreFlips[w]);
        rowValuesChanged(work[w]->dst);
    }
    valuesChanged_ = true;
}

void matrix::countFlips(std::int32_t first, const std::vector<std::int32_t>* more) {
    const auto count = [this](std::int32_t f) {
        if (f > 0)
            cellBecameNonzero(f - 1);
        else
            cellBecameZero(-f - 1);
    };
    if (first != 0)
        count(first);
    if (more)
        for (std::int32_t f : *more)
            count(f);
}

// Multiplying by 1 leaves every value as it is, the sign's place included.
void matrix::scaleRow(std::int32_t r, const compl &k) {
    endFractionFree();
    if (observer_)
        observer_->scale(r, k);
    if (k == one || !rowNonzero(r))
        return;
    compl *cells = &cells_[index(r, 0)];
    char* stale = &textStale_[place(r, 0)];
    for (std::int32_t c = 0; c < cols_; ++c) {
        if (c % cellsPerStopCheck == 0)
            throwIfStopped();
        if (cells[c].isZero())
            continue;
        cells[c].multiplyBy(k);
        stale[c] = 1;
        if (cells[c].isZero())
            cellBecameZero(c);
    }
    valuesChanged_ = true;
    rowValuesChanged(r);
}

void matrix::beginStep() {
    valuesChanged_ = false;
    exchanged_ = false;
}

bool matrix::changedSinceStepBegan() const {
    if (valuesChanged_)
        return true;
    if (!exchanged_)
        return false;
    for (std::size_t r = 0; r < rowAt_.size(); ++r) {
        const std::size_t now = static_cast<std::size_t>(rowAt_[r]);
        const std::size_t before = static_cast<std::size_t>(rowAtStepBegan_[r]);
        if (now == before)
            continue;
        for (std::size_t c = 0; c < static_cast<std::size_t>(cols_); ++c)
            if (!(valueAt(now * cols_ + c) == valueAt(before * cols_ + c)))
                return true;
    }
    return false;
}

} // namespace korvalen
