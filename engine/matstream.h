// The chain of snapshots of one reduction: the matrix as entered, then one copy per
// step of the two passes. The chain owns every matrix; a matrix only points to its
// successor. Snapshots are appended, never removed, until the chain dies, and they
// die from the last to the first.
#pragma once

#include "engine/matrix.h"

#include <memory>
#include <vector>

namespace korvalen {

template <class Int> class basic_matstream {
public:
    using matrix_type = basic_matrix<Int>;

    explicit basic_matstream(rasm size);
    ~basic_matstream();
    basic_matstream(const basic_matstream&) = delete;
    basic_matstream& operator=(const basic_matstream&) = delete;

    matrix_type* first() const { return snapshots_.front().get(); }
    matrix_type* last() const { return snapshots_.back().get(); }
    // The index of the last matrix: the number of matrices minus one.
    std::int32_t count() const { return static_cast<std::int32_t>(snapshots_.size()) - 1; }

    // The matrix with index i, for 0 <= i <= count(); an index of 0 or below is first().
    matrix_type* at(std::int32_t i) const;
    // A new matrix of that size (all values 0, all texts empty) at the end.
    matrix_type* append(rasm size);
    // A new matrix at the end with the size and the values (not the texts) of at(index).
    matrix_type* appendCopy(std::int32_t index);
    matrix_type* appendCopy() { return appendCopy(count()); }

    // The forward pass: one appended snapshot per step, the last in row echelon form.
    void forwardPass();
    // The normalised copy, then one snapshot per back-elimination step; the last is
    // the reduced row echelon form.
    void backwardPass();

    // Watches every matrix appended from now on; not owned, may be null.
    void observe(basic_observer<Int>* observer);

private:
    basic_observer<Int>* observer_ = nullptr;
    std::vector<std::unique_ptr<matrix_type>> snapshots_;
};

using matstream = basic_matstream<std::int32_t>;

extern template class basic_matstream<std::int32_t>;
extern template class basic_matstream<mpz_class>;

} // namespace korvalen
