/*
 * Wraps SQLite's C handles in owning objects and turns a failed open, prepare, bind or step into
 * an SqliteError with the extended code and a message naming the file. A connection prepares
 * statements, and each statement points back to its connection to word its errors, so the
 * connection must stay in place and outlive them. Stepping to the end, or failing, resets a
 * statement and drops its bindings, which makes it ready to be bound and run again.
 */
#include "platform/store/sqlite_connection.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace orchard {

// The v2 close puts off the real closing while a statement is still unfinalized, where plain
// sqlite3_close would refuse.
void SqliteConnection::Closer::operator()(sqlite3* database) const { sqlite3_close_v2(database); }

namespace {

// A file name as the path of a "file:" URI.
std::string UriPath(const std::string& file) {
  std::string path;
  for (const char c : file) {
    // In a URI '?' starts the parameters, '#' the fragment and '%' an escape, so a raw one would
    // cut or change the path: "a#1.db" becomes "a%231.db".
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      path += escaped;
    } else {
      path += c;
    }
  }
  return path;
}

}  // namespace

bool SqliteReportsDamage(int code) {
  // Extended codes keep their primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// file_ keeps the plain name, so messages show it even when the location opened is a URI.
SqliteConnection::SqliteConnection(const std::string& file, Access access) : file_(file) {
  if (access == Access::ReadWrite) {
    openAt(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return;
  }
  // With no journal beside it the file holds everything, and reading it as unchanging makes no journal either;
  // a journal left by a writer that stopped mid-way holds commits, so SQLite must read it with the file.
  std::error_code ignored;
  if (!std::filesystem::exists(file + "-wal", ignored)) {
    openAt("file:" + UriPath(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    return;
  }
  try {
    openAt(file, SQLITE_OPEN_READONLY);
    // SQLite opens lazily, so it takes a query to bring the failure out while it can still be
    // caught here.
    queryText("PRAGMA schema_version");  // a WAL file whose -shm cannot be made fails here
  } catch (const SqliteError& error) {
    // Damage goes to the caller, as reading another way would not cure it. Other failures fall
    // back to the file alone, without the commits still in its journal.
    if (SqliteReportsDamage(error.code())) throw;
    openAt("file:" + UriPath(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
}

void SqliteConnection::openAt(const std::string& location, int flags) {
  // The read-only path may open twice; this closes the first handle before the second try.
  database_.reset();
  sqlite3* database = nullptr;
  const int code = sqlite3_open_v2(location.c_str(), &database, flags, nullptr);
  database_.reset(database);  // SQLite hands out a handle even on failure; it must be closed all the same.
  if (code != SQLITE_OK) {
    // The handle is null only when SQLite could not allocate one; then the returned code is all
    // there is to report.
    fail(database != nullptr ? sqlite3_extended_errcode(database) : code, "open");
  }
  sqlite3_extended_result_codes(database, 1);
}

// Builds one line from file, action and reason, such as "settings.sqlite": open: unable to open
// database file (Permission denied). It reads the connection's latest error, so call it before any
// other SQLite call.
std::string SqliteConnection::describe(int code, std::string_view doing) const {
  std::string detail = database_ ? sqlite3_errmsg(database_.get()) : sqlite3_errstr(code);
  // SQLite's "disk I/O error" says little; the system's reason ("No space left on device") says what to do.
  if (const int system = database_ ? sqlite3_system_errno(database_.get()) : 0; system != 0)
    detail += std::string(" (") + std::strerror(system) + ")";
  return "\"" + file_ + "\": " + std::string(doing) + ": " + detail;
}

void SqliteConnection::fail(int code, std::string_view doing) const { throw SqliteError(code, describe(code, doing)); }

void SqliteConnection::execute(std::string_view sql) {
  SqliteStatement statement = prepare(sql);
  while (statement.step()) {
  }
}

// Gives the first column of the first row. No row, NULL and an empty text all come back as an
// empty string.
std::string SqliteConnection::queryText(std::string_view sql) {
  SqliteStatement statement = prepare(sql);
  if (!statement.step()) return {};
  return statement.columnText(0);
}

SqliteStatement SqliteConnection::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // The length is passed, so `sql` needs no terminating zero. The null tail argument means that
  // text after the first statement is ignored: pass one statement at a time.
  const int code = sqlite3_prepare_v2(database_.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (code != SQLITE_OK) fail(sqlite3_extended_errcode(database_.get()), "prepare " + std::string(sql));
  return SqliteStatement(*this, statement);
}

void SqliteConnection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(database_.get(), milliseconds); }

void SqliteConnection::setCheckpointOnClose(bool enabled) {
  // The SQLite option is a negative, "no checkpoint on close", hence the swapped 0 and 1.
  sqlite3_db_config(database_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

bool SqliteConnection::isReadOnly() const { return sqlite3_db_readonly(database_.get(), "main") == 1; }

// SQLite may open a write-protected file read-only although read-write was asked for, so a
// successful open does not prove that writes can work.
void SqliteConnection::requireWritable() const {
  if (isReadOnly()) throw SqliteError(SQLITE_READONLY, "\"" + file_ + "\": opened read-only");
}

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteStatement::SqliteStatement(const SqliteConnection& connection, sqlite3_stmt* statement)
    : connection_(&connection), statement_(statement) {}

// Parameters count from 1, while the column readers below count from 0.
void SqliteStatement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_.get(), index, value) != SQLITE_OK) {
    connection_->fail(sqlite3_extended_errcode(sqlite3_db_handle(statement_.get())), "bind");
  }
}

void SqliteStatement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer need not last
  // until step().
  if (sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK) {
    connection_->fail(sqlite3_extended_errcode(sqlite3_db_handle(statement_.get())), "bind");
  }
}

// True means a row is ready, and its columns hold until the next step. After false, bind every
// parameter again before another run.
bool SqliteStatement::step() {
  const int code = sqlite3_step(statement_.get());
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) {
    reset();
    return false;
  }
  // Failing here names SQLite's message before the reset, which would replace it.
  const int extended = sqlite3_extended_errcode(sqlite3_db_handle(statement_.get()));
  const std::string message = connection_->describe(extended, std::string("run ") + sqlite3_sql(statement_.get()));
  reset();
  throw SqliteError(extended, message);
}

void SqliteStatement::reset() {
  // The returned code only repeats the error of the last step, which step() has already picked up.
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

// Ask for the type before reading the value: a converting read leaves the reported type undefined.
int SqliteStatement::columnType(int column) const { return sqlite3_column_type(statement_.get(), column); }

std::int64_t SqliteStatement::columnInteger(int column) const { return sqlite3_column_int64(statement_.get(), column); }

std::string SqliteStatement::columnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
  // The byte count is taken after the text call, since that call may convert the value; using it
  // also keeps zeros inside the text.
  return text == nullptr ? std::string()
                         : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

}  // namespace orchard
