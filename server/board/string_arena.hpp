// Short strings (device ids, names) packed one after another in pages of bytes, each reached by a 32-bit
// offset: a board of millions of players holds them without a heap block, a size and a capacity each.
// A string never spans two pages, so the arena grows a page at a time and never moves what it holds.
// Strings are not freed one by one: what a caller stops using stays as waste until `Clear`, which is
// why the board overwrites a changed name in place when the new one fits.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orchard::server {

class StringArena {
 public:
  static constexpr unsigned kDefaultPageBits = 20;

  // Pages of 2^pageBits bytes, which bound the longest string (less its length prefix); offsets cover
  // 4 GiB in all.
  explicit StringArena(unsigned pageBits = kDefaultPageBits);

  // Copies `text` in and returns its offset. Throws std::length_error when it does not fit a page or
  // the arena is full.
  std::uint32_t Add(std::string_view text);
  // Puts `text` in place of the string at `offset` when it is no longer; returns false (nothing changed)
  // when it is longer.
  bool Overwrite(std::uint32_t offset, std::string_view text);
  std::string_view At(std::uint32_t offset) const;
  // Asks for the string's bytes ahead of an At that will follow soon.
  void Prefetch(std::uint32_t offset) const {
    __builtin_prefetch(pages_[offset >> pageBits_].get() + (offset & (PageBytes() - 1)));
  }

  void Clear();
  // Bytes held in pages, used or not.
  std::size_t ReservedBytes() const { return pages_.size() * PageBytes(); }

 private:
  std::size_t PageBytes() const { return std::size_t{1} << pageBits_; }

  unsigned pageBits_;
  std::vector<std::unique_ptr<char[]>> pages_;
  std::size_t used_ = 0;  // of the last page
};

}  // namespace orchard::server
