#pragma once
// Thin owners of an SQLite connection and its prepared statements; errors become SqliteError with SQLite's code
// and message and the file they concern.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace orchard {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  // SQLite's extended result code; `code() & 0xff` is the primary one.
  int code() const { return code_; }

 private:
  int code_;
};

class SqliteStatement;

class SqliteConnection {
 public:
  enum class Access {
    ReadWrite,  // creates the file when missing; SQLite falls back to reading when the file cannot be written
    ReadOnly,   // never writes: neither the file nor a journal beside it
  };
  // Opens the database at `file`, or a private in-memory database for ":memory:". A read-only open makes no
  // file: with no journal beside the database it reads it as a file nobody changes meanwhile, and so it does
  // when the journal there cannot be read (a read-only folder).
  explicit SqliteConnection(const std::string& file, Access access = Access::ReadWrite);
  // Statements keep a pointer to their connection, so it stays where it was made.
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs statements that return no rows the caller needs.
  void execute(std::string_view sql);
  // Runs a one-row, one-column query (a PRAGMA) and returns its text.
  std::string queryText(std::string_view sql);
  SqliteStatement prepare(std::string_view sql);
  void setBusyTimeout(int milliseconds);
  // Whether closing the last connection checkpoints the journal into the file and deletes it (SQLite's default).
  void setCheckpointOnClose(bool enabled);
  bool isReadOnly() const;
  // Throws SqliteError (SQLITE_READONLY) when SQLite could open the file for reading only.
  void requireWritable() const;

  const std::string& file() const { return file_; }
  // "\"FILE\": DOING: SQLite's last message", and the same thrown as SqliteError.
  std::string describe(int code, std::string_view doing) const;
  [[noreturn]] void fail(int code, std::string_view doing) const;

 private:
  struct Closer {
    void operator()(sqlite3* database) const;
  };
  void openAt(const std::string& location, int flags);

  std::string file_;
  std::unique_ptr<sqlite3, Closer> database_;
};

// Whether SQLite's result code says the file itself is damaged (not a database, malformed), the one case where
// setting the file aside helps; anything else (read-only, full, locked, an I/O error) leaves a good file behind.
bool SqliteReportsDamage(int code);

// One prepared statement, reset after each run so it can be run again; finalized before its connection closes
// (keep it declared after the connection it came from).
class SqliteStatement {
 public:
  void bind(int index, std::int64_t value);
  void bind(int index, std::string_view text);
  // Steps once: true while a row is available, false when done.
  bool step();
  void reset();

  int columnType(int column) const;
  std::int64_t columnInteger(int column) const;
  std::string columnText(int column) const;

 private:
  friend class SqliteConnection;
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  SqliteStatement(const SqliteConnection& connection, sqlite3_stmt* statement);
  const SqliteConnection* connection_;
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

}  // namespace orchard
