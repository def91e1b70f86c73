#pragma once
// The failures of an unwritable folder injected at SQLite's file layer, for machines where the tests cannot
// mount a read-only or full file system: while an object lives, SQLite opens every file through it. With
// `readOnly` set, the database files open for reading only and no journal can be made (a read-only folder);
// with `full` set, every write and every growth of a file fails with SQLITE_FULL (a disk with no space left).

#include <atomic>

struct sqlite3_vfs;

namespace orchard::testing {

class FaultyFiles {
 public:
  FaultyFiles();
  ~FaultyFiles();
  FaultyFiles(const FaultyFiles&) = delete;
  FaultyFiles& operator=(const FaultyFiles&) = delete;

  static std::atomic<bool> readOnly;
  static std::atomic<bool> full;
};

}  // namespace orchard::testing
