// GMP's blocks of one and two limbs, kept on a shelf of their own.
//
// Most numbers of a matrix of small entries are one limb over one limb, and the C
// library gives each 8- or 16-byte block a chunk of 32 bytes: a tall column of a
// million small entries holds 64 MB of chunks for 16 MB of limbs. Here those blocks are
// cut from chunks of 64 KiB, 16 bytes each (a product of two one-limb numbers asks for
// two limbs, so one-limb blocks of their own would soon be left behind by the numbers
// of a run), and kept on free lists: one per thread,
// so that the row helpers allocate without a lock, and one shared, which a thread's
// list overflows into and takes from in batches. A list left by a thread that ends goes
// to the shared one. A chunk is kept once made (its blocks are taken again), so what
// the shelves hold is at most what the run held of such blocks at its peak.
#pragma once

#include <cstddef>

namespace korvalen {

namespace smallBlocks {

// The largest block the shelf serves; larger ones go to the C library.
constexpr std::size_t largest = 16;

// A block of `largest` bytes, or null when the system has no memory left.
void* take();
// A block that take() gave, handed back.
void give(void* block);

} // namespace smallBlocks

} // namespace korvalen
