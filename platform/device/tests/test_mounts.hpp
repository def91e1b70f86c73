#pragma once
// Real unwritable places for the tests of the stores: a read-only bind mount of a folder, an immutable file in a
// writable folder, and a small tmpfs that can be filled to the last byte. They need the right to mount or to set
// the flag (root where the system allows it); where that is missing, `available()` is false and `why()` says so,
// and the test skips the real variant (its injected twin, at the file layer, always runs). Root ignores file
// modes, so these are the only real unwritable places it has.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/device/tests/test_files.hpp"

namespace orchard::testing {

// `source` seen read-only at `path()`; the mount goes with the object.
class ReadOnlyView {
 public:
  explicit ReadOnlyView(const std::filesystem::path& source) : path_(parent_.path() / "read-only") {
    std::filesystem::create_directories(path_);
    if (::mount(source.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      why_ = std::string("bind mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      why_ = std::string("read-only remount: ") + std::strerror(errno);
  }
  ~ReadOnlyView() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  ReadOnlyView(const ReadOnlyView&) = delete;
  ReadOnlyView& operator=(const ReadOnlyView&) = delete;

  bool available() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  TemporaryDirectory parent_;
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

// `file` made immutable (chattr +i) for the object's life: a file nobody may write, root included, in a folder
// that stays writable.
class ImmutableFile {
 public:
  explicit ImmutableFile(const std::filesystem::path& file) : file_(file) {
    if (!SetFlag(true)) why_ = std::string("immutable flag: ") + std::strerror(errno);
  }
  ~ImmutableFile() {
    if (why_.empty()) SetFlag(false);
  }
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

  bool available() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  bool SetFlag(bool on) const {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  std::filesystem::path file_;
  std::string why_;
};

// A tmpfs of `bytes` at `path()`. Fill() takes every byte left (one filler file), Free() gives them back.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(std::size_t bytes) : path_(parent_.path() / "tmpfs") {
    std::filesystem::create_directories(path_);
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      why_ = std::string("tmpfs mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool available() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return path_; }

  void Fill() const {
    std::ofstream filler(path_ / ".filler", std::ios::binary | std::ios::app);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
    filler.clear();
    // The last partial block: byte by byte until the file system refuses.
    while (filler.put('f') && filler.flush()) {
    }
  }
  void Free() const {
    std::error_code ignored;
    std::filesystem::remove(path_ / ".filler", ignored);
  }

 private:
  TemporaryDirectory parent_;
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace orchard::testing
