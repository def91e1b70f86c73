// A SQLite VFS layer over the system's default one that counts the syncs (fsync) of the files opened
// through it and can be told to fail them, so tests can show that each answered post waited for a sync and
// what the server does when a commit cannot reach the disk.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace orchard::server {

class SyncProbe {
 public:
  // Registers a VFS with a name of its own; open connections with `VfsName()` to route them through it.
  SyncProbe();
  ~SyncProbe();
  SyncProbe(const SyncProbe&) = delete;
  SyncProbe& operator=(const SyncProbe&) = delete;

  const std::string& VfsName() const { return name_; }
  // Successful syncs so far, on every file opened through this VFS.
  std::uint64_t Syncs() const { return syncs_.load(); }
  // While set, every sync reports an I/O error (SQLITE_IOERR_FSYNC) without syncing.
  void FailSyncs(bool fail) { failing_.store(fail); }

  // Used by the VFS callbacks.
  bool Failing() const { return failing_.load(); }
  void CountSync() { ++syncs_; }
  sqlite3_vfs* Real() const { return real_; }

 private:
  std::string name_;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::atomic<std::uint64_t> syncs_{0};
  std::atomic<bool> failing_{false};
};

}  // namespace orchard::server
