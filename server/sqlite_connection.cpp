/*
 * Opens a SQLite database and runs statements on it, turning SQLite's error codes into StoreError.
 * A statement keeps a reference to its connection, which must outlive it. Use runs Bind, then Step
 * until it returns false, then Reset before binding again.
 */
#include "server/sqlite_connection.hpp"

#include "server/score_store.hpp"

namespace orchard::server {

SqliteConnection::SqliteConnection(const std::filesystem::path& file, const std::string& vfs, bool create)
    : file_(file.string()) {
  // NOMUTEX leaves out SQLite's own locking of the connection, so callers must keep two threads
  // from using one at once.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file_.c_str(), &db_, flags, vfs.c_str()) != SQLITE_OK) Fail("open");
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to 5 seconds for another connection's lock before failing as busy.
  sqlite3_busy_timeout(db_, 5000);
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

void SqliteConnection::Fail(std::string_view what) const {
  const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
  throw StoreError("sqlite " + file_ + ": " + std::string(what) + ": " + message);
}

void SqliteConnection::Execute(std::string_view sql) {
  char* error = nullptr;
  // sqlite3_exec needs zero-terminated text, which a string_view does not promise, so the SQL is
  // copied.
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("sqlite " + file_ + ": " + std::string(sql.substr(0, 40)) + ": " + message);
  }
}

void SqliteConnection::ExecuteQuietly(std::string_view sql) noexcept {
  sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql)
    : connection_(connection), sql_(sql) {
  if (sqlite3_prepare_v3(connection.Handle(), sql_.data(), static_cast<int>(sql_.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement_, nullptr) != SQLITE_OK) {
    connection.Fail("prepare " + sql_.substr(0, 40));
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away right after the
  // call.
  if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    connection_.Fail("bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
  if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    connection_.Fail("bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) connection_.Fail("bind");
  return *this;
}

bool SqliteStatement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // Taken before the reset; the reset then ends the failed run so the statement can be used again.
  const std::string message = sqlite3_errmsg(connection_.Handle());
  sqlite3_reset(statement_);
  throw StoreError("sqlite " + connection_.File() + ": " + sql_.substr(0, 40) + ": " + message);
}

void SqliteStatement::Reset() {
  // sqlite3_reset keeps bound values; clearing them makes parameters not bound for the next run
  // NULL, which SqliteEventStore relies on.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::Text(int column) const {
  // Read as a blob with its length, so zero bytes inside survive; NULL and empty both give an
  // empty string.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

}  // namespace orchard::server
