#include "engine/matstream.h"

#include "engine/instantiate.h"

namespace korvalen {

template <class Int> basic_matstream<Int>::basic_matstream(rasm size) {
    snapshots_.push_back(std::make_unique<matrix_type>(size));
}

template <class Int> basic_matstream<Int>::~basic_matstream() {
    while (!snapshots_.empty())
        snapshots_.pop_back();
}

template <class Int> basic_matrix<Int>* basic_matstream<Int>::at(std::int32_t i) const {
    return i <= 0 ? first() : snapshots_[static_cast<std::size_t>(i)].get();
}

template <class Int> basic_matrix<Int>* basic_matstream<Int>::append(rasm size) {
    auto m = std::make_unique<matrix_type>(size);
    matrix_type* added = m.get();
    snapshots_.push_back(std::move(m));
    snapshots_[snapshots_.size() - 2]->next = added;
    added->observer = observer_;
    if (observer_)
        observer_->snapshot(count());
    return added;
}

template <class Int> basic_matrix<Int>* basic_matstream<Int>::appendCopy(std::int32_t index) {
    const matrix_type* source = at(index);
    matrix_type* copy = append(rasm{source->rows, source->cols});
    copy->copyFrom(*source);
    return copy;
}

template <class Int> void basic_matstream<Int>::observe(basic_observer<Int>* observer) {
    observer_ = observer;
    for (auto& m : snapshots_)
        m->observer = observer;
}

#define KORVALEN_CHAIN(Int) template class basic_matstream<Int>;
KORVALEN_FOR_EACH_INT(KORVALEN_CHAIN)

} // namespace korvalen
