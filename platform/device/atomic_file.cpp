/*
 * Puts the new content in a neighbouring file and swaps it in with a rename, which replaces the
 * name in one step. The order of the calls carries the guarantee: the data is flushed before the
 * rename, so the target name cannot come to stand for content not yet on disk. A failing step
 * throws, and the temporary file's destructor tidies up as the stack unwinds.
 */
#include "platform/device/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orchard {
namespace {

// The code is passed as a value because building the message could change errno before strerror is
// reached.
[[noreturn]] void Fail(const std::filesystem::path& target, const char* step, int error) {
  throw std::runtime_error("cannot write \"" + target.string() + "\": " + step + ": " + std::strerror(error));
}

// Closes the descriptor on every path out, and removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {
    // A failed open does not throw here; it leaves a negative descriptor for the caller to test.
    // O_TRUNC clears anything left under the same name.
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!renamed_) ::unlink(path_.c_str());
  }
  int descriptor() const { return descriptor_; }
  const std::filesystem::path& path() const { return path_; }
  int close() {
    const int result = ::close(descriptor_);
    // Forgotten even when close fails, so the destructor cannot close a number that may since
    // belong to another file.
    descriptor_ = -1;
    return result;
  }
  void markRenamed() { renamed_ = true; }

 private:
  std::filesystem::path path_;
  int descriptor_ = -1;
  bool renamed_ = false;
};

void WriteAll(const TemporaryFile& file, const std::filesystem::path& target, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(file.descriptor(), content.data(), content.size());
    if (written < 0) {
      // A signal arrived before any byte was written, so the same range is tried again.
      if (errno == EINTR) continue;
      Fail(target, "write", errno);
    }
    // write may take only part: if 4 of 10 bytes go out, the next round offers the other 6.
    content.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& target, std::string_view content) {
  // The pid keeps two processes that share a data directory from writing into one temporary file.
  TemporaryFile file(target.string() + ".tmp-" + std::to_string(::getpid()));
  if (file.descriptor() < 0) Fail(target, "create temporary file", errno);
  WriteAll(file, target, content);
  if (::fsync(file.descriptor()) != 0) Fail(target, "fsync", errno);
  // Closed here and not left to the destructor, which ignores the result, because a write error
  // may show up only at close.
  if (file.close() != 0) Fail(target, "close", errno);
  if (::rename(file.path().c_str(), target.c_str()) != 0) Fail(target, "rename", errno);
  file.markRenamed();
  // The rename itself is durable only once the directory entry is on disk.
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
  const int directoryDescriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here on a failure still throws, although the target already has the new content.
  if (directoryDescriptor < 0) Fail(target, "open directory", errno);
  const int syncResult = ::fsync(directoryDescriptor);
  // Saved at once, since the close that follows may overwrite errno.
  const int syncError = errno;
  ::close(directoryDescriptor);
  if (syncResult != 0) Fail(target, "fsync directory", syncError);
}

}  // namespace orchard
