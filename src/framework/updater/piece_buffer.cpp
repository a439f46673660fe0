/*
 * Grows a list of blocks as bytes arrive, filling the last block before adding a block_size one,
 * and hands back one span per nonempty block in arrival order.
 */
#include "framework/updater/piece_buffer.h"

#include <algorithm>
#include <cstring>

namespace kov::updater {

void PieceBuffer::add_block(std::size_t capacity) {
  // Left uninitialised, so that pages are committed only when written.
  blocks_.push_back({std::make_unique_for_overwrite<unsigned char[]>(capacity), capacity, 0});
}

void PieceBuffer::reserve(std::size_t size) {
  // An announced size of 0 adds nothing; each other call adds a block, whatever blocks already
  // exist.
  if (size > 0) add_block(size);
}

void PieceBuffer::append(std::span<const char> piece) {
  while (!piece.empty()) {
    // After reserve(10), appending 12 bytes fills those 10 and adds a 4 MiB block for the
    // remaining 2.
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) add_block(block_size);
    Block& block = blocks_.back();
    const std::size_t n = std::min(piece.size(), block.capacity - block.used);
    std::memcpy(block.data.get() + block.used, piece.data(), n);
    block.used += n;
    size_ += n;
    piece = piece.subspan(n);
  }
}

std::vector<std::span<const unsigned char>> PieceBuffer::pieces() const {
  std::vector<std::span<const unsigned char>> out;
  for (const auto& block : blocks_) {
    // A reserved block that got no bytes adds no span.
    if (block.used > 0) out.emplace_back(block.data.get(), block.used);
  }
  return out;
}

}  // namespace kov::updater
