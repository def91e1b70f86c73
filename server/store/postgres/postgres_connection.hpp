// Thin RAII wrappers over libpq: one connection, parameterised statements only, and every failure turned
// into a PostgresError that names the database (never its password), the statement and the SQLSTATE.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <span>
#include <vector>

#include "server/store/score_store.hpp"

namespace orchard::server {

// A failed statement or connection. `sqlState` is the five-character SQLSTATE, or empty when the failure
// was not reported by the server (lost connection, bad URL).
class PostgresError : public StoreError {
 public:
  PostgresError(const std::string& message, std::string sqlState)
      : StoreError(message), sqlState_(std::move(sqlState)) {}
  const std::string& SqlState() const { return sqlState_; }
  // A serialization failure or a deadlock: the transaction was rolled back and may simply be run again.
  bool Retryable() const { return sqlState_ == "40001" || sqlState_ == "40P01"; }

 private:
  std::string sqlState_;
};

// The parts of a connection URL that are safe to log ("postgresql user@host:port/dbname"), checked
// without connecting. Throws PostgresError for a URL libpq cannot read; the message never quotes a
// password, even one that is itself malformed.
std::string DescribePostgresUrl(const std::string& url);

// One parameter of a statement: text (numbers included, in decimal), or raw bytes for a bytea column.
struct PgParam {
  // Implicit, so that a statement's parameters read as a plain list of strings. A view of a temporary
  // is safe: it lives until the end of the Execute call.
  PgParam(std::string_view text) : value(text) {}
  PgParam(const std::string& text) : value(text) {}
  PgParam(const char* text) : value(text) {}
  static PgParam Bytes(std::string_view bytes) {
    PgParam param(bytes);
    param.binary = true;
    return param;
  }
  std::string_view value;
  bool binary = false;
};

// A statement with its parameters owned, for sending several in one round trip.
struct PgStatement {
  std::string sql;
  std::vector<std::string> params;  // text, bound to $1, $2, ...
  // Parsed and planned once per connection and reused: for the statements of every commit, whose plan
  // does not hang on their parameters.
  bool prepared = false;
};

class PgResult {
 public:
  explicit PgResult(PGresult* result) : result_(result, PQclear) {}
  int Rows() const { return PQntuples(result_.get()); }
  std::string Text(int row, int column) const;
  std::int64_t Int(int row, int column) const;
  bool Bool(int row, int column) const;  // a boolean column in text form ("t"/"f")
  std::uint64_t AffectedRows() const;

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

class PostgresConnection {
 public:
  // Connects to `url`; `description` (from DescribePostgresUrl) names the database in every error.
  PostgresConnection(const std::string& url, std::string description);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Runs one statement with `params` bound to $1, $2, ... Results come as text, or as raw bytes when
  // `binaryResult` (for bytea columns; text columns read the same either way). Throws PostgresError.
  PgResult Execute(std::string_view sql, std::initializer_list<PgParam> params = {}, bool binaryResult = false);
  PgResult Execute(const PgStatement& statement);
  // Sends `statements` in one round trip (pipeline mode) and returns their results in order. After a
  // failed statement the database skips the rest: the first failure is thrown, and a transaction the
  // statements opened is left aborted for the caller to roll back.
  std::vector<PgResult> ExecutePipeline(std::span<const PgStatement> statements);
  // Runs statements that take no parameters, several separated by ";" (schema scripts).
  void ExecuteScript(std::string_view sql);
  // Like Execute, but never throws: for ROLLBACK after a failure, where the first error is what counts.
  void ExecuteQuietly(std::string_view sql) noexcept;
  // The libpq connection, for waiting on its socket (notifications).
  PGconn* Raw() const { return connection_; }
  // True once the connection to the server is lost (or left mid-pipeline); such a connection is not used again.
  bool Broken() const { return PQstatus(connection_) != CONNECTION_OK || PQpipelineStatus(connection_) != PQ_PIPELINE_OFF; }

 private:
  PgResult Checked(PGresult* raw, const std::string& statement) const;
  PostgresError Failure(PGresult* raw, const std::string& statement) const;
  // The name `statement` is prepared under on this connection, preparing it on first use.
  const std::string& PreparedName(const PgStatement& statement);
  // Sends `statement` without waiting for its result (pipeline mode).
  void Send(const PgStatement& statement);

  PGconn* connection_ = nullptr;
  std::string description_;
  std::unordered_map<std::string, std::string> preparedNames_;  // by SQL text
};

// `values` as the text form of a PostgreSQL array ({"a","b"}), for binding one array parameter instead
// of building SQL: every element is quoted and its quotes and backslashes escaped.
class PgArrayText {
 public:
  void Add(std::string_view element);
  void Add(std::int64_t element) { Add(std::string_view(std::to_string(element))); }
  std::string Text() const { return "{" + elements_ + "}"; }

 private:
  std::string elements_;
};

}  // namespace orchard::server
