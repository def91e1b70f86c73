/*
 * Stores each string as a length prefix followed by its bytes. An offset holds the page number in
 * its high bits and the position within the page in its low bits. New strings go to the last page
 * only, and Overwrite reads the old length through At before it writes.
 */
#include "server/board/string_arena.hpp"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace orchard::server {
namespace {

// Lengths are prefixed as a base-128 number: one byte for every string a board holds today.
std::size_t PrefixBytes(std::size_t length) {
  std::size_t bytes = 1;
  for (; length >= 0x80; length >>= 7) ++bytes;
  return bytes;
}

char* WritePrefix(char* out, std::size_t length) {
  // Low seven bits go first, with the top bit set on every byte but the last: 300 becomes 0xAC
  // 0x02.
  for (; length >= 0x80; length >>= 7) *out++ = static_cast<char>((length & 0x7F) | 0x80);
  *out++ = static_cast<char>(length);
  return out;
}

}  // namespace

StringArena::StringArena(unsigned pageBits) : pageBits_(pageBits) {}

std::uint32_t StringArena::Add(std::string_view text) {
  const std::size_t bytes = PrefixBytes(text.size()) + text.size();
  const std::size_t pageBytes = PageBytes();
  if (bytes > pageBytes) throw std::length_error("string arena: a string of " + std::to_string(text.size()) + " bytes");
  if (pages_.empty() || used_ + bytes > pageBytes) {
    // The new page's last byte must still have a 32-bit offset: with pages of 2^20 bytes, the
    // 4096th ends at 2^32 - 1 and is the last allowed.
    if ((pages_.size() + 1) * pageBytes - 1 > std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("string arena: full");
    }
    pages_.push_back(std::make_unique_for_overwrite<char[]>(pageBytes));
    used_ = 0;
  }
  const std::size_t offset = (pages_.size() - 1) * pageBytes + used_;
  char* out = WritePrefix(pages_.back().get() + used_, text.size());
  std::memcpy(out, text.data(), text.size());
  used_ += bytes;
  return static_cast<std::uint32_t>(offset);
}

bool StringArena::Overwrite(std::uint32_t offset, std::string_view text) {
  const std::size_t old = At(offset).size();
  // A text needing a shorter prefix is refused too, such as 100 bytes over 200. The length written
  // below bounds the next call, so room given up is not regained.
  if (text.size() > old || PrefixBytes(text.size()) != PrefixBytes(old)) return false;
  char* out = WritePrefix(pages_[offset >> pageBits_].get() + (offset & (PageBytes() - 1)), text.size());
  std::memcpy(out, text.data(), text.size());
  return true;
}

std::string_view StringArena::At(std::uint32_t offset) const {
  const char* in = pages_[offset >> pageBits_].get() + (offset & (PageBytes() - 1));
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*in++);
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  return {in, length};
}

void StringArena::Clear() {
  pages_.clear();
  used_ = 0;
}

}  // namespace orchard::server
