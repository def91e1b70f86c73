#include "platform/store/settings_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/device/data_directory.hpp"
#include "platform/store/sqlite_connection.hpp"
#include "platform/store/store_file_aside.hpp"

namespace orchard {
namespace {

// Codes that say the file can only be read: no later write of this run can succeed, so none is tried.
bool OnlyReadable(int code) {
  switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

// Why the system refuses to open `file` for writing ("Read-only file system", "Operation not permitted"), or
// empty when it opens (or is missing). Asked before SQLite opens it, since SQLite would then read it through a
// journal it makes beside it.
std::string WriteRefusal(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  return errno == ENOENT ? std::string() : std::strerror(errno);
}

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& dataDirectory, SettingsStoreOptions options)
    : options_(std::move(options)) {
  open(dataDirectory);
}

SettingsStore::~SettingsStore() {
  Save();
  close();
}

void SettingsStore::close() {
  upsert_.reset();  // statements go before their connection
  connection_.reset();
}

void SettingsStore::open(const std::filesystem::path& dataDirectory) {
  const std::filesystem::path file = dataDirectory / kFileName;
  if (!options_.folderCannotBeWritten.empty()) {
    readWithoutWriting(file, options_.folderCannotBeWritten, false);
    return;
  }
  try {
    EnsureDirectory(dataDirectory);
  } catch (const std::runtime_error& error) {
    keepInMemory(error.what(), true);
    return;
  }
  std::string refusal = WriteRefusal(file);
  try {
    if (refusal.empty()) {
      openWritable(file);
      loadEntries(*connection_);
      file_ = file;
      return;
    }
  } catch (const SqliteError& error) {
    close();  // the file must be closed before it is moved
    std::error_code ignored;
    if (SqliteReportsDamage(error.code()) && std::filesystem::exists(file, ignored)) {
      replaceDamaged(file, error.what());
      return;
    }
    refusal = error.what();
    reopenAtWrites_ = !OnlyReadable(error.code());
  }
  readWithoutWriting(file, refusal, reopenAtWrites_);
  if (!file_.empty())
    options_.log("settings store " + Quoted(file.string()) + " cannot be written (" + failure_ +
                 "); playing from its saved values, progress of this run is kept in memory" +
                 (reopenAtWrites_ ? " and written once the file takes writes again" : " and not saved"));
}

void SettingsStore::replaceDamaged(const std::filesystem::path& file, const std::string& damage) {
  try {
    const std::filesystem::path aside = MoveStoreFileAside(file, std::time(nullptr));
    options_.log("settings store " + Quoted(file.string()) + " is damaged (" + damage + "); moved it aside to " +
                 Quoted(aside.string()) + " and started a fresh store");
    openWritable(file);
    loadEntries(*connection_);
    file_ = file;
  } catch (const std::runtime_error& error) {
    close();
    keepInMemory(error.what(), true);
  }
}

void SettingsStore::readWithoutWriting(const std::filesystem::path& file, const std::string& failure,
                                       bool retryAtWrites) {
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) {
    keepInMemory(failure, options_.folderCannotBeWritten.empty());
    return;
  }
  try {
    SqliteConnection reader(file.string(), SqliteConnection::Access::ReadOnly);
    loadEntries(reader);
  } catch (const SqliteError& error) {
    keepInMemory(error.what(), true);
    return;
  }
  file_ = file;
  failure_ = failure;
  reopenAtWrites_ = retryAtWrites;
}

void SettingsStore::keepInMemory(const std::string& failure, bool logIt) {
  entries_.clear();
  file_.clear();
  failure_ = failure;
  if (logIt)
    options_.log("settings store cannot use its file (" + failure +
                 "); progress of this run is kept in memory only and will be "
                 "lost at exit");
}

void SettingsStore::openWritable(const std::filesystem::path& file) {
  close();
  connection_ = std::make_unique<SqliteConnection>(file.string());
  // Until the file has passed the checks below, closing it must neither rewrite it nor delete its journal: a file
  // that fails them is set aside, or left alone, exactly as it was found.
  connection_->setCheckpointOnClose(false);
  connection_->setBusyTimeout(static_cast<int>(options_.busyTimeout.count()));
  // A damaged page is found here, at start, rather than by some later read in the middle of play; and before
  // anything that writes, so that a damaged file that cannot be written is still told from a good one.
  if (const std::string check = connection_->queryText("PRAGMA quick_check"); check != "ok") {
    throw SqliteError(SQLITE_CORRUPT, "\"" + file.string() + "\": integrity check: " + check);
  }
  connection_->requireWritable();
  connection_->queryText("PRAGMA journal_mode=WAL");
  connection_->execute("PRAGMA synchronous=FULL");
  // STRICT with ANY keeps each value exactly as written: an INTEGER stays an integer, a TEXT stays text.
  connection_->execute(
      "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, "
      "value ANY NOT NULL) STRICT, WITHOUT ROWID");
  upsert_ = std::make_unique<SqliteStatement>(
      connection_->prepare("INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO "
                           "UPDATE SET value = excluded.value"));
  connection_->setCheckpointOnClose(true);
}

void SettingsStore::loadEntries(SqliteConnection& connection) {
  entries_.clear();
  if (connection.queryText("SELECT count(*) FROM sqlite_schema WHERE name = 'settings'") == "0") return;
  SqliteStatement select = connection.prepare("SELECT key, value FROM settings");
  while (select.step()) {
    std::string key = select.columnText(0);
    const int type = select.columnType(1);
    const std::int64_t number = type == SQLITE_INTEGER ? select.columnInteger(1) : 0;
    if (type == SQLITE_TEXT) {
      entries_.emplace(std::move(key), select.columnText(1));
    } else if (type == SQLITE_INTEGER && number >= std::numeric_limits<std::int32_t>::min() &&
               number <= std::numeric_limits<std::int32_t>::max()) {
      entries_.emplace(std::move(key), static_cast<std::int32_t>(number));
    } else {
      // Only a hand-edited file holds these; the key then reads as its default, as if never written.
      options_.log("settings store " + Quoted(connection.file()) + ": key \"" + key +
                   "\" holds neither a 32-bit integer nor a text; it reads as "
                   "its default");
    }
  }
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return defaultValue;
  const auto* value = std::get_if<std::int32_t>(&found->second);
  return value != nullptr ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::string(defaultValue);
  const auto* value = std::get_if<std::string>(&found->second);
  return value != nullptr ? *value : std::string(defaultValue);
}

void SettingsStore::SetInt(const std::string& key, std::int32_t value) { write(key, value); }

void SettingsStore::SetString(const std::string& key, std::string value) { write(key, std::move(value)); }

void SettingsStore::write(const std::string& key, Value value) {
  const auto& stored = entries_.insert_or_assign(key, std::move(value)).first->second;
  unsavedKeys_.insert(key);
  flush();
  if (observer_) observer_(key, stored);
}

// Writes every unsaved value; the first failure of a run of failures is logged, and so is the write that ends it.
bool SettingsStore::flush() {
  if (unsavedKeys_.empty() || file_.empty()) return unsavedKeys_.empty() && failure_.empty();
  if (!upsert_) {
    if (!reopenAtWrites_) return false;
    try {
      openWritable(file_);
    } catch (const SqliteError& error) {
      close();
      noteFailure("settings store " + Quoted(file_.string()) + " still cannot be written", error.what());
      return false;
    }
    reopenAtWrites_ = false;
  }
  for (auto key = unsavedKeys_.begin(); key != unsavedKeys_.end(); key = unsavedKeys_.erase(key)) {
    try {
      upsert_->bind(1, *key);
      std::visit([this](const auto& v) { upsert_->bind(2, v); }, entries_.find(*key)->second);
      while (upsert_->step()) {
      }
    } catch (const SqliteError& error) {
      noteFailure("settings store could not write key \"" + *key + "\"", error.what());
      return false;
    }
  }
  if (!failure_.empty()) options_.log("settings store " + Quoted(file_.string()) + ": every value is saved again");
  failure_.clear();
  return true;
}

void SettingsStore::noteFailure(const std::string& line, const std::string& failure) {
  if (failure_.empty())
    options_.log(line + " (" + failure +
                 "); the file keeps its last saved values, the new ones hold "
                 "for this run and are written again at "
                 "the next write");
  failure_ = failure;
}

bool SettingsStore::Save() { return flush(); }

std::vector<std::pair<std::string, SettingsStore::Value>> SettingsStore::Entries() const {
  return {entries_.begin(), entries_.end()};
}

}  // namespace orchard
