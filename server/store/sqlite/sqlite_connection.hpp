// Thin RAII wrappers over the SQLite C API that turn every failure into a StoreError naming the database
// file and the statement.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orchard::server {

class SqliteConnection {
 public:
  // Opens (creating when `create`) `file` through the VFS named `vfs`.
  SqliteConnection(const std::filesystem::path& file, const std::string& vfs, bool create);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs one or more statements that return no rows.
  void Execute(std::string_view sql);
  // Like Execute, but never throws: for ROLLBACK after a failure, where the first error is what counts.
  void ExecuteQuietly(std::string_view sql) noexcept;
  sqlite3* Handle() const { return db_; }
  const std::string& File() const { return file_; }
  [[noreturn]] void Fail(std::string_view what) const;

 private:
  sqlite3* db_ = nullptr;
  std::string file_;
};

class SqliteStatement {
 public:
  SqliteStatement(SqliteConnection& connection, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters are numbered from 1.
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& BindBlob(int index, std::string_view bytes);
  SqliteStatement& Bind(int index, std::int64_t value);
  // True while a row is available; false when done. Throws on an error.
  bool Step();
  // Makes the statement ready to run again with new parameters.
  void Reset();

  // Columns are numbered from 0.
  std::int64_t Int(int column) const;
  std::string Text(int column) const;

 private:
  SqliteConnection& connection_;
  sqlite3_stmt* statement_ = nullptr;
  std::string sql_;
};

}  // namespace orchard::server
