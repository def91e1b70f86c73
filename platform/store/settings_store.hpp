#pragma once
// The game's saved progress: 32-bit integers and texts by key, kept in an SQLite file in the data directory.
//
// What a caller may rely on:
// - A key never written reads as the default given to that read. A key holds one kind, the kind of its last
//   write; reading it as the other kind (GetString on an integer key, GetInt on a text key) returns the default
//   of that read and leaves the stored value alone.
// - Every write is committed to the file before Set returns (SQLite in WAL mode with synchronous=FULL: each commit
//   is flushed to disk, so neither a killed process nor a power cut loses a write that returned; writes are a
//   few per level, so the flush costs nothing the player sees). Reads in the same run see every write at once.
// - Reads are served from memory (a map kept in step with every write), so they are cheap enough for every frame.
// - Opening never fails the game, and only damage costs the player progress: a file SQLite reports damaged (not a
//   database, malformed) is moved aside (see MoveStoreFileAside, never deleted), logged, and a fresh store starts.
//   A good file that cannot be written (read-only file or folder, another user's file, a full disk) is read and
//   played from; new values then hold in memory, nothing is written over the file, and the log says so once.
//   When no file can be read at all, the store lives in memory for this run and the log says progress will not
//   be kept.
// - A write that cannot reach the file (disk full, file locked by another process) leaves the file as it was,
//   is logged once, holds in memory and is tried again at the next write and by Save(). A store that could not be
//   opened for writing for want of space tries to open it again at each write.
// - SavesProgress() tells whether everything written so far is in the file; the "cannot save" notice reads it.
// - One game thread: no call may run concurrently with another. One process per file: another process writing
//   the same file is not seen by this one's reads.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/device/log_sink.hpp"

namespace orchard {

class SqliteConnection;
class SqliteStatement;

struct SettingsStoreOptions {
  LogSink log = StderrLogSink();
  // Set when the caller already knows (and has logged) that the folder cannot be written: the store then reads
  // the file it finds there, writes nothing and logs nothing of its own.
  std::string folderCannotBeWritten{};
  // How long a write waits for a lock held by another connection before it counts as failed.
  std::chrono::milliseconds busyTimeout{2000};
};

class SettingsStore {
 public:
  using Value = std::variant<std::int32_t, std::string>;
  // Called after every write (also one that could not reach the file), with the key and its new value; the app
  // writes the trace's "store" lines from it. It must not write to the store.
  using WriteObserver = std::function<void(const std::string& key, const Value& value)>;

  static constexpr const char* kFileName = "settings.sqlite";

  // Opens `dataDirectory`/settings.sqlite, creating the directory and the file as needed.
  explicit SettingsStore(const std::filesystem::path& dataDirectory, SettingsStoreOptions options = {});
  // Saves what is still unsaved, then closes the file.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  void SetInt(const std::string& key, std::int32_t value);
  void SetString(const std::string& key, std::string value);

  // Writes again every value whose write failed. Returns true when every write so far is in the file (false for
  // a store living in memory or reading a file it cannot write).
  bool Save();

  // False while some value of this run is not in the file, or the file cannot be written at all; then
  // SaveFailure() says why, in one line.
  bool SavesProgress() const { return failure_.empty(); }
  const std::string& SaveFailure() const { return failure_; }

  // Every key with its value, in key order (the trace's dumps list them).
  std::vector<std::pair<std::string, Value>> Entries() const;

  void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

  // The file in use, or empty when the store lives in memory.
  const std::filesystem::path& file() const { return file_; }

 private:
  void open(const std::filesystem::path& dataDirectory);
  void openWritable(const std::filesystem::path& file);
  void replaceDamaged(const std::filesystem::path& file, const std::string& damage);
  void readWithoutWriting(const std::filesystem::path& file, const std::string& failure, bool retryAtWrites);
  void keepInMemory(const std::string& failure, bool logIt);
  void close();
  void loadEntries(SqliteConnection& connection);
  void write(const std::string& key, Value value);
  bool flush();
  void noteFailure(const std::string& line, const std::string& failure);

  SettingsStoreOptions options_;
  std::filesystem::path file_;
  std::unique_ptr<SqliteConnection> connection_;
  std::unique_ptr<SqliteStatement> upsert_;
  std::map<std::string, Value, std::less<>> entries_;
  std::set<std::string> unsavedKeys_;
  bool reopenAtWrites_ = false;  // no writable connection yet, but one may open at a later write (disk full)
  std::string failure_;
  WriteObserver observer_;
};

}  // namespace orchard
