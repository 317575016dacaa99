// Work in blocks on several threads, its results taken in order: the
// series tool evaluates and formats its series this way.
//
// in_order(count, threads, make, take): blocks 0 .. count-1, each made by
// make(k, text) into a text buffer on one of `threads` workers (0 as 1),
// and each handed to take(text) on the calling thread, in the order of k.
// At most 2 · threads blocks, and never more than most_in_flight, are made
// and not yet taken, so the memory is that of as many buffers, whatever
// the count; there are never more workers than that, nor than blocks. One
// thread (or no thread to be had) makes and takes them one after the other
// on the calling thread.
//
// Memory for the workers: a worker whose make runs out of memory
// (std::bad_alloc) leaves its block to the others and ends, so that the
// work goes on with fewer workers; when none is left, the calling thread
// makes the rest itself, and only its own bad_alloc is the caller's. The
// bytes taken are the same whoever made them (make is to be a function of
// k alone).
//
// A block whose make throws: the blocks before it are taken, then its
// exception is rethrown (the earliest block's, whatever the order the
// workers finished in). An exception from take is rethrown as it is. Either
// way no block is made after it and every worker has ended when in_order
// returns or throws.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kostrel::series {

inline constexpr std::size_t most_in_flight = 64;

void in_order(std::size_t count, unsigned threads, const std::function<void(std::size_t, std::string&)>& make,
              const std::function<void(std::string&)>& take);

// The same over `rows` rows in blocks: make(first, last, text) for the rows
// [first, last) of each block. A block holds rows_per_block rows, or fewer
// where row_bytes(k), a bound on the bytes of row k's text, says that they
// would come to more than max_block_text_bytes; a row above it is a block of its own.
// So the text in flight is at most 2 · threads blocks of at most
// max_block_text_bytes or one row, whatever the rows' width. Without row_bytes (no
// text, or rows of a bounded width) every block but the last has
// rows_per_block rows.
inline constexpr std::size_t rows_per_block = 4096;
inline constexpr std::size_t max_block_text_bytes = std::size_t{4} << 20;
using row_size = std::function<std::size_t(std::size_t)>;
void rows_in_order(std::size_t rows, unsigned threads,
                   const std::function<void(std::size_t, std::size_t, std::string&)>& make,
                   const std::function<void(std::string&)>& take, const row_size& row_bytes = {});

}  // namespace kostrel::series
