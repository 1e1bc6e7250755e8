// The forward pass on integer rows: fraction-free elimination.
//
// A row operation on rationals costs a few gcds per cell (the product's and the sum's
// lowest terms). Instead, while the forward pass runs, each row is held as integers over
// one denominator: row i is N_i / (d_i * L), with d_i the least common multiple of its
// entered denominators and L the integer of the last pivot (1 before the first). Clearing
// row i with the pivot row p in column q, P = N_pq:
//
//   row_i - (a_iq / a_pq) * row_p = (P * N_i - N_iq * N_p) / (d_i * P),
//
// and every integer of P * N_i - N_iq * N_p is divisible by L (Bareiss: after each step
// every integer of a row at or below the pivot is a minor of the scaled matrix as
// entered, and L is the minor one size smaller), so the row is kept as
// (P * N_i - N_iq * N_p) / L over d_i * P. A row that is not cleared (N_iq is 0) is
// rescaled to the same level, P * N_i / L, so that every row at or below the pivot
// shares it; the rows above keep the level of the step that left them. A cell's value in
// lowest terms (one gcd) is made only when it is read: for its text, once per printed
// block in which it changed.
//
// A value whose sign stands in its denominator ("1/-2") passes that on through the
// system's formulas, which integers do not follow: a matrix that has one keeps its
// rational rows. Without one, no value ever gets one, and the values are the plain
// rationals the integer rows give.

#include "engine/matrix.h"

#include "engine/row_workers.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvalen {

void matrix::beginFractionFree() {
    // One column: each step clears the column below the pivot outright, and the integers
    // would only be a second copy of a tall matrix.
    if (fractionFree_ || cols_ < 2)
        return;
    for (const compl &v : cells_)
        if (v.signInDenominator())
            return;
    const std::size_t cols = static_cast<std::size_t>(cols_);
    ints_.resize(cells_.size());
    rowScale_.assign(static_cast<std::size_t>(rows_), mpz_class(1));
    rowDen_.resize(static_cast<std::size_t>(rows_));
    mpz_class factor;
    for (std::size_t s = 0; s < static_cast<std::size_t>(rows_); ++s) {
        const compl * cells = &cells_[s * cols];
        mpz_class& d = rowScale_[s];
        for (std::size_t c = 0; c < cols; ++c)
            if (!cells[c].isZero() && cells[c].value().get_den() != 1)
                mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), cells[c].value().get_den_mpz_t());
        for (std::size_t c = 0; c < cols; ++c) {
            const mpq_class& v = cells[c].value();
            if (d == 1) {
                ints_[s * cols + c] = v.get_num();
                continue;
            }
            mpz_divexact(factor.get_mpz_t(), d.get_mpz_t(), v.get_den_mpz_t());
            mpz_mul(ints_[s * cols + c].get_mpz_t(), v.get_num_mpz_t(), factor.get_mpz_t());
        }
        rowDen_[s] = d;
    }
    level_ = 1;
    valueStale_.assign(cells_.size(), 0);
    fractionFree_ = true;
}

void matrix::endFractionFree() {
    if (!fractionFree_)
        return;
    makeValues(rows_, cols_);
    fractionFree_ = false;
    std::vector<mpz_class>().swap(ints_);
    std::vector<mpz_class>().swap(rowScale_);
    std::vector<mpz_class>().swap(rowDen_);
    std::vector<char>().swap(valueStale_);
}

void matrix::makeValue(std::size_t i) const {
    cells_[i].setQuotient(ints_[i], rowDen_[i / static_cast<std::size_t>(cols_)]);
    valueStale_[i] = 0;
}

// The values of a row share its denominator D, and a gcd costs several times a product
// and a remainder of the same length: so the row's values that are not integers are
// tested together. With M the product of their numerators mod |D|, gcd(N, D) divides
// g = gcd(M, D) for each of them, so gcd(N, D) = gcd(N, g); g is 1 for most rows and
// small for most others.
void matrix::makeRowValues(std::int32_t r, std::int32_t cols) const {
    const std::size_t first = index(r, 0);
    const mpz_class& den = rowDen_[row(r)];
    // Per call, not per thread: a thread_local with a destructor has the C library
    // allocate on its first use, which ends the process where memory has run out.
    mpz_class size, product(1), rest, common, g;
    std::vector<char> whole(static_cast<std::size_t>(cols), 0);
    mpz_abs(size.get_mpz_t(), den.get_mpz_t());
    bool any = false;
    for (std::int32_t c = 0; c < cols; ++c) {
        const std::size_t i = first + static_cast<std::size_t>(c);
        if (!valueStale_[i])
            continue;
        any = true;
        mpz_tdiv_r(rest.get_mpz_t(), ints_[i].get_mpz_t(), size.get_mpz_t());
        if (sgn(rest) == 0) {
            whole[static_cast<std::size_t>(c)] = 1; // an integer, 0 included
            continue;
        }
        mpz_mul(product.get_mpz_t(), product.get_mpz_t(), rest.get_mpz_t());
        mpz_tdiv_r(product.get_mpz_t(), product.get_mpz_t(), size.get_mpz_t());
    }
    if (!any)
        return;
    mpz_gcd(common.get_mpz_t(), product.get_mpz_t(), size.get_mpz_t());
    for (std::int32_t c = 0; c < cols; ++c) {
        const std::size_t i = first + static_cast<std::size_t>(c);
        if (!valueStale_[i])
            continue;
        if (whole[static_cast<std::size_t>(c)])
            cells_[i].setQuotient(ints_[i], den, size); // 0 too: it becomes 0/1
        else if (common == 1)
            cells_[i].setQuotient(ints_[i], den, common);
        else {
            mpz_gcd(g.get_mpz_t(), ints_[i].get_mpz_t(), common.get_mpz_t());
            cells_[i].setQuotient(ints_[i], den, g);
        }
        valueStale_[i] = 0;
    }
}

void matrix::makeValues(std::int32_t rows, std::int32_t cols) const {
    if (!fractionFree_)
        return;
    // Each row operation makes its row's values: any left are few.
    forRows(rows, cols, 0, [&](std::int32_t r) { makeRowValues(r, cols); });
}

// The rows of one batch below the pivot (p, q), each with its factor, as
// addRowMultiples would apply them; a row whose factor is 0 is only rescaled.
void matrix::eliminateFractionFree(std::int32_t p, std::int32_t q,
                                   const std::vector<RowUpdate>& updates) {
    if (observer_)
        for (const RowUpdate& u : updates)
            observer_->addMultiple(p, u.dst, u.k);
    if (updates.empty())
        return;
    const std::size_t cols = static_cast<std::size_t>(cols_);
    const mpz_class* from = &ints_[row(p) * cols];
    const mpz_class& pivot = from[q];
    const bool divide = level_ != 1;
    // Which cells turned zero or nonzero, per row, as in addRowMultiples.
    std::vector<std::int32_t> firstFlip(updates.size(), 0);
    std::vector<std::vector<std::int32_t>> moreFlips(updates.size());
    auto job = [&](std::size_t w) {
        // Per row (see makeRowValues): the row's work is many times their allocation.
        mpz_class product, factor;
        const std::size_t s = row(updates[w].dst);
        mpz_class* to = &ints_[s * cols];
        char* text = &textStale_[place(updates[w].dst, 0)];
        char* value = &valueStale_[s * cols];
        const bool clear = !updates[w].k.isZero();
        if (clear)
            factor = to[q];
        for (std::size_t c = 0; c < cols; ++c) {
            if (c % cellsPerStopCheck == 0)
                throwIfStopped(); // a row of large integers takes a while
            if (!clear || sgn(from[c]) == 0) {
                // The value stays; its integer moves to the new level.
                if (sgn(to[c]) == 0)
                    continue;
                if (divide) {
                    mpz_mul(product.get_mpz_t(), to[c].get_mpz_t(), pivot.get_mpz_t());
                    mpz_divexact(to[c].get_mpz_t(), product.get_mpz_t(), level_.get_mpz_t());
                } else {
                    mpz_mul(to[c].get_mpz_t(), to[c].get_mpz_t(), pivot.get_mpz_t());
                }
                continue;
            }
            const bool wasZero = sgn(to[c]) == 0;
            mpz_mul(product.get_mpz_t(), to[c].get_mpz_t(), pivot.get_mpz_t());
            mpz_submul(product.get_mpz_t(), factor.get_mpz_t(), from[c].get_mpz_t());
            if (divide)
                mpz_divexact(to[c].get_mpz_t(), product.get_mpz_t(), level_.get_mpz_t());
            else
                mpz_swap(to[c].get_mpz_t(), product.get_mpz_t());
            text[c] = 1;
            value[c] = 1;
            if (wasZero != (sgn(to[c]) == 0)) {
                const std::int32_t f = wasZero ? static_cast<std::int32_t>(c) + 1
                                               : -(static_cast<std::int32_t>(c) + 1);
                if (firstFlip[w] == 0)
                    firstFlip[w] = f;
                else
                    moreFlips[w].push_back(f);
            }
        }
        mpz_mul(rowDen_[s].get_mpz_t(), rowScale_[s].get_mpz_t(), pivot.get_mpz_t());
        // The block after this step shows the row's new values: they are made here, by
        // the thread that has the row at hand.
        if (clear)
            makeRowValues(updates[w].dst, cols_);
    };
    // A cell's update costs about as many products as the pivot's integer has limbs, and
    // a cheap one is not worth a thread's waking: only a batch of several thousand
    // limb products is shared.
    const std::size_t work = updates.size() * cols * (mpz_size(pivot.get_mpz_t()) + 1);
    const bool shared = work >= 4 * shareFrom_ && (cols_ >= minSharedRow || shareFrom_ == 0);
    if (shared)
        RowWorkers::shared().run(updates.size(), job);
    else
        for (std::size_t w = 0; w < updates.size(); ++w)
            job(w);

    for (std::size_t w = 0; w < updates.size(); ++w) {
        if (updates[w].k.isZero())
            continue;
        countFlips(firstFlip[w], &moreFlips[w]);
        rowValuesChanged(updates[w].dst);
        valuesChanged_ = true;
    }
}

} // namespace korvalen
