#include "platform/store/settings_store.hpp"

#include <sqlite3.h>

#include <ctime>
#include <limits>

#include "platform/device/data_directory.hpp"
#include "platform/store/sqlite_connection.hpp"
#include "platform/store/store_file_aside.hpp"

namespace orchard {
namespace {

constexpr const char* kInMemory = ":memory:";

// Codes that say the file itself is bad, so setting it aside helps; other failures (a lock, an I/O error, no
// memory) leave the file alone, since it may well be fine on the next start.
bool FileIsUnusable(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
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
  try {
    EnsureDirectory(dataDirectory);
    try {
      openConnection(file.string());
    } catch (const SqliteError& error) {
      if (!FileIsUnusable(error.code()) || !std::filesystem::exists(file)) throw;
      close();  // the file must be closed before it is moved
      const std::filesystem::path aside = MoveStoreFileAside(file, std::time(nullptr));
      options_.log("settings store " + Quoted(file.string()) + " is unreadable or corrupt (" + error.what() +
                   "); moved it aside to " + Quoted(aside.string()) + " and started a fresh store");
      openConnection(file.string());
    }
    file_ = file;
  } catch (const std::runtime_error& error) {
    close();
    options_.log(std::string("settings store cannot use its file (") + error.what() +
                 "); progress of this run is kept in memory only and will be lost at exit");
    openConnection(kInMemory);
  }
}

void SettingsStore::openConnection(const std::string& location) {
  close();
  connection_ = std::make_unique<SqliteConnection>(location);
  // Until the file has passed the checks below, closing it must neither rewrite it nor delete its journal: a file
  // that fails them is set aside exactly as it was found.
  connection_->setCheckpointOnClose(false);
  connection_->setBusyTimeout(static_cast<int>(options_.busyTimeout.count()));
  connection_->queryText("PRAGMA journal_mode=WAL");
  connection_->execute("PRAGMA synchronous=FULL");
  // A damaged page is found here, at start, rather than by some later read in the middle of play.
  if (const std::string check = connection_->queryText("PRAGMA quick_check"); check != "ok") {
    throw SqliteError(SQLITE_CORRUPT, "\"" + location + "\": integrity check: " + check);
  }
  if (connection_->isReadOnly()) throw SqliteError(SQLITE_READONLY, "\"" + location + "\": opened read-only");
  // STRICT with ANY keeps each value exactly as written: an INTEGER stays an integer, a TEXT stays text.
  connection_->execute(
      "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID");
  upsert_ = std::make_unique<SqliteStatement>(connection_->prepare(
      "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
  loadEntries();
  connection_->setCheckpointOnClose(true);
}

void SettingsStore::loadEntries() {
  entries_.clear();
  SqliteStatement select = connection_->prepare("SELECT key, value FROM settings");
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
      options_.log("settings store " + Quoted(connection_->file()) + ": key \"" + key +
                   "\" holds neither a 32-bit integer nor a text; it reads as its default");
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
  auto& stored = entries_.insert_or_assign(key, std::move(value)).first->second;
  if (writeToFile(key, stored)) {
    unsavedKeys_.erase(key);
  } else {
    unsavedKeys_.insert(key);
  }
  if (observer_) observer_(key, stored);
}

bool SettingsStore::writeToFile(const std::string& key, const Value& value) {
  try {
    upsert_->bind(1, key);
    std::visit([this](const auto& v) { upsert_->bind(2, v); }, value);
    while (upsert_->step()) {
    }
    return true;
  } catch (const SqliteError& error) {
    options_.log("settings store could not write key \"" + key + "\" (" + error.what() +
                 "); the value holds for this run and is written again at the next save");
    return false;
  }
}

bool SettingsStore::Save() {
  for (auto key = unsavedKeys_.begin(); key != unsavedKeys_.end();) {
    key = writeToFile(*key, entries_.find(*key)->second) ? unsavedKeys_.erase(key) : std::next(key);
  }
  return !file_.empty() && unsavedKeys_.empty();
}

std::vector<std::pair<std::string, SettingsStore::Value>> SettingsStore::Entries() const {
  return {entries_.begin(), entries_.end()};
}

}  // namespace orchard
