/*
 * Hands malloc_trim to a pool thread under glibc; elsewhere the call does nothing.
 */
#include "ui/program/FreedMemory.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvalen::ui {

void returnFreedMemory() {
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

} // namespace korvalen::ui
