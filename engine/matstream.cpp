/*
 * Counts the run's steps and reports each one's begin and end, asking the matrix about changes
 * only for an observer.
 */
#include "engine/matstream.h"

namespace korvalen {

void matstream::observe(observer* o) {
    observer_ = o;
    matrix_.observe(o);
}

void matstream::beginStep() {
    ++count_;
    matrix_.beginStep();
    if (observer_)
        observer_->stepBegins(count_);
}

void matstream::endStep() {
    if (observer_)
        observer_->stepEnds(count_, matrix_.changedSinceStepBegan());
}

} // namespace korvalen
