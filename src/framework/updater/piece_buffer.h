#pragma once

// Bytes kept as they arrive, in blocks set aside once: nothing is moved or
// copied as they grow, so holding N bytes costs N bytes and a block's slack.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace kov::updater {

class PieceBuffer {
 public:
  // Blocks when no size is announced. Their untouched end costs no memory:
  // the system commits pages as they are written.
  static constexpr std::size_t block_size = std::size_t{4} << 20;

  // Sets aside one block for `size` bytes, as announced; more bytes than that
  // still fit, in further blocks.
  void reserve(std::size_t size);
  void append(std::span<const char> piece);
  std::size_t size() const { return size_; }
  // The bytes in order, one span per block.
  std::vector<std::span<const unsigned char>> pieces() const;

 private:
  struct Block {
    std::unique_ptr<unsigned char[]> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  void add_block(std::size_t capacity);

  std::vector<Block> blocks_;
  std::size_t size_ = 0;
};

}  // namespace kov::updater
