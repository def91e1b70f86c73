// A growing array in pages of 2^PageBits elements: it grows a page at a time (no doubling, so no moment
// with the old and the new array both held), never moves what it holds, and an element is found with a
// shift and a mask through a page table small enough to stay in cache.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace orchard::server {

template <typename T, unsigned PageBits>
class PagedArray {
 public:
  static constexpr std::size_t kPageSize = std::size_t{1} << PageBits;

  void PushBack(const T& value) {
    if (size_ % kPageSize == 0) pages_.push_back(std::make_unique_for_overwrite<T[]>(kPageSize));
    (*this)[size_++] = value;
  }
  T& operator[](std::size_t index) { return pages_[index >> PageBits][index & (kPageSize - 1)]; }
  const T& operator[](std::size_t index) const { return pages_[index >> PageBits][index & (kPageSize - 1)]; }
  std::size_t Size() const { return size_; }
  void Clear() {
    pages_.clear();
    pages_.shrink_to_fit();
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> pages_;
  std::size_t size_ = 0;
};

}  // namespace orchard::server
