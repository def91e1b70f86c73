/*
 * Opens SQLite databases, runs statements on them and turns failing result codes into exceptions
 * that carry the file and the operation or the start of the SQL. A statement keeps a reference to
 * its connection, so the connection must outlive the statement's use. Its cycle is bind, step,
 * read the columns of the current row, then reset before the next bind.
 */
#include "server/store/sqlite/sqlite_connection.hpp"

#include "server/store/score_store.hpp"

namespace orchard::server {
namespace {

// The start of a statement on one line, for an error message that stays one line.
std::string Excerpt(std::string_view sql) {
  std::string line;
  for (const char c : sql) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (space && (line.empty() || line.back() == ' ')) continue;
    line += space ? ' ' : c;
    if (line.size() >= 40) break;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

[[noreturn]] void Throw(int code, const std::string& message) {
  // An extended code keeps its primary code in the low byte, so SQLITE_CORRUPT_INDEX (779) is
  // masked to SQLITE_CORRUPT (11) and still counts as damage.
  const int primary = code & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) throw StoreDamaged(message);
  throw StoreError(message);
}

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file, const std::string& vfs, bool create)
    : file_(file.string()) {
  // NOMUTEX turns off SQLite's own locking of the connection: callers must keep two threads from
  // using it at once, which the stores do with a mutex.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file_.c_str(), &db_, flags, vfs.c_str()) != SQLITE_OK) Fail("open");
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to five seconds for another connection's lock before a statement fails with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 5000);
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

void SqliteConnection::Fail(std::string_view what) const {
  // A null handle means SQLite could not even allocate the connection, so there is no message or
  // code to ask it for.
  const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
  Throw(db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM,
        "sqlite " + file_ + ": " + std::string(what) + ": " + message);
}

void SqliteConnection::Execute(std::string_view sql) {
  char* error = nullptr;
  // The copy supplies the terminating zero that sqlite3_exec needs and a string_view need not
  // have.
  if (const int code = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error); code != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    Throw(code, "sqlite " + file_ + ": " + Excerpt(sql) + ": " + message);
  }
}

void SqliteConnection::ExecuteQuietly(std::string_view sql) noexcept {
  sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql)
    : connection_(connection), sql_(sql) {
  // PERSISTENT hints that the statement will be kept and reused. The null tail pointer means that
  // only the first statement in the text is compiled.
  if (sqlite3_prepare_v3(connection.Handle(), sql_.data(), static_cast<int>(sql_.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement_, nullptr) != SQLITE_OK) {
    connection.Fail("prepare " + Excerpt(sql_));
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT has SQLite copy the bytes now, so the caller's buffer may be gone by the time
  // of Step.
  if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    connection_.Fail("bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
  if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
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
  const std::string message = sqlite3_errmsg(connection_.Handle());
  // Without the reset, a kept statement would refuse its next bind after this error.
  sqlite3_reset(statement_);
  Throw(result, "sqlite " + connection_.File() + ": " + Excerpt(sql_) + ": " + message);
}

void SqliteStatement::Reset() {
  // sqlite3_reset alone keeps the old parameters; clearing them makes one that is not bound next
  // time NULL instead of a leftover value.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::Text(int column) const {
  // Reading as a blob with an explicit length serves text and JPEG columns alike, as zero bytes do
  // not end the value. NULL comes back as an empty string.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return bytes == nullptr ? std::string()
                          : std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

}  // namespace orchard::server
