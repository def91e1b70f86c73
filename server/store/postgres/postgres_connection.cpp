/*
 * Wraps one libpq connection: it runs statements singly, as a script or in a pipeline, and turns
 * failures into exceptions that carry the server's SQLSTATE when there is one. Single statements
 * pass through Checked, which takes over the raw result and throws what Failure builds. Prepared
 * statements are named once per connection in preparedNames_, and a pipeline relies on those names
 * existing before it opens. Nothing here locks, so a connection is for one thread at a time.
 */
#include "server/store/postgres/postgres_connection.hpp"

#include <charconv>
#include <optional>
#include <vector>

namespace orchard::server {
namespace {

// libpq quotes the offending part of a URL it cannot read, which may be the password. A quoted token is
// kept only when the URL uses it as a parameter name ("bogus" of "?bogus=1"); anything else is hidden.
std::string HideQuotedSecrets(const std::string& message, const std::string& url) {
  std::string out;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t open = message.find('"', at);
    // With no opening quote left, `close` becomes npos as well, so the one test below covers both
    // cases.
    const std::size_t close = open == std::string::npos ? open : message.find('"', open + 1);
    if (close == std::string::npos) {
      out += message.substr(at);
      break;
    }
    const std::string token = message.substr(open + 1, close - open - 1);
    // Both tests must hold. "bogus" passes for a URL with "?bogus=1"; a token such as "x:y@z" is
    // hidden for its punctuation, wherever it stands in the URL.
    const bool parameterName = url.find(token + "=") != std::string::npos && token.find_first_of("@:/%") == std::string::npos;
    out += message.substr(at, open - at) + "\"" + (parameterName ? token : "(hidden)") + "\"";
    at = close + 1;
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// libpq ends its messages with a newline, which would break up the one-line errors built from
// them. Null becomes empty text.
std::string Trimmed(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The pointers lead into `statement.params`, so the statement must stay alive and unchanged while
// they are used.
std::vector<const char*> ParamPointers(const PgStatement& statement) {
  std::vector<const char*> values;
  for (const std::string& param : statement.params) values.push_back(param.c_str());
  return values;
}

}  // namespace

// Only user, host, port and database name are picked out, which keeps the password out of the
// text. User "app", host "db", port "5433" and database "scores" give "postgresql
// app@db:5433/scores".
std::string DescribePostgresUrl(const std::string& url) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  if (options == nullptr) {
    // The message is copied here, before its buffer is freed. A null result without a message
    // means that memory ran out.
    const std::string message = error != nullptr ? HideQuotedSecrets(error, url) : "out of memory";
    PQfreemem(error);
    throw PostgresError("--database: not a PostgreSQL URL libpq can read: " + message, "");
  }
  std::string user, host, port, dbname;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    // The list has an entry for every keyword libpq knows; those the URL does not set have a null
    // value.
    if (option->val == nullptr) continue;
    const std::string_view keyword = option->keyword;
    if (keyword == "user") user = option->val;
    // A host name is preferred to a numeric address, whichever of the two comes first in the list.
    if (keyword == "host" || (keyword == "hostaddr" && host.empty())) host = option->val;
    if (keyword == "port") port = option->val;
    if (keyword == "dbname") dbname = option->val;
  }
  PQconninfoFree(options);
  return "postgresql " + (user.empty() ? "" : user + "@") + (host.empty() ? "localhost" : host) +
         (port.empty() ? "" : ":" + port) + "/" + dbname;
}

// The length comes from libpq, not from a terminating NUL, so binary values with zero bytes arrive
// whole.
std::string PgResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

// Reads the text form only. The whole value must be a number: "12a" stops early and throws, and so
// does SQL NULL, which libpq hands out as an empty string.
std::int64_t PgResult::Int(int row, int column) const {
  const char* text = PQgetvalue(result_.get(), row, column);
  const char* end = text + PQgetlength(result_.get(), row, column);
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end) {
    throw StoreError("postgresql: column " + std::to_string(column) + " is not an integer: " + std::string(text, end));
  }
  return value;
}

// The text form of a boolean is "t" or "f". NULL is an empty string and so reads as false.
bool PgResult::Bool(int row, int column) const { return PQgetvalue(result_.get(), row, column)[0] == 't'; }

std::uint64_t PgResult::AffectedRows() const {
  const std::string_view count = PQcmdTuples(result_.get());
  std::uint64_t value = 0;
  // For a command that reports no row count the text is empty; the parse then fails and leaves
  // `value` at 0.
  std::from_chars(count.data(), count.data() + count.size(), value);
  return value;
}

PostgresConnection::PostgresConnection(const std::string& url, std::string description)
    : description_(std::move(description)) {
  connection_ = PQconnectdb(url.c_str());
  if (connection_ == nullptr) throw PostgresError(description_ + ": connect: out of memory", "");
  if (PQstatus(connection_) != CONNECTION_OK) {
    // A failed attempt still returns an object that must be finished here, since the destructor
    // does not run when a constructor throws. The message lives in that object and is copied
    // first.
    const std::string message = Trimmed(PQerrorMessage(connection_));
    PQfinish(connection_);
    throw PostgresError(description_ + ": connect: " + message, "");
  }
  // Notices ("already exists, skipping") report nothing wrong; libpq would print each on stderr.
  PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

PgResult PostgresConnection::Execute(std::string_view sql, std::initializer_list<PgParam> params, bool binaryResult) {
  // Text parameters must end in a NUL for libpq, which a view does not promise: they are copied.
  std::vector<std::string> texts;
  // Must stay ahead of the loop: `values` points into these strings, and a growing vector would
  // move them and leave the pointers dangling.
  texts.reserve(params.size());
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const PgParam& param : params) {
    // Binary values are passed in place with their length; libpq ignores the length of text ones.
    values.push_back(param.binary ? param.value.data() : texts.emplace_back(param.value).c_str());
    lengths.push_back(static_cast<int>(param.value.size()));
    formats.push_back(param.binary ? 1 : 0);
  }
  const std::string statement(sql);
  // No parameter types are given, so the server infers them. A binary result applies to every
  // column, and PgResult's Int and Bool cannot read that form.
  return Checked(PQexecParams(connection_, statement.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                              lengths.data(), formats.data(), binaryResult ? 1 : 0),
                 statement);
}

PgResult PostgresConnection::Execute(const PgStatement& statement) {
  const std::vector<const char*> values = ParamPointers(statement);
  const int count = static_cast<int>(values.size());
  return Checked(statement.prepared
                     ? PQexecPrepared(connection_, PreparedName(statement).c_str(), count, values.data(), nullptr, nullptr, 0)
                     : PQexecParams(connection_, statement.sql.c_str(), count, nullptr, values.data(), nullptr, nullptr, 0),
                 statement.sql);
}

// Names count up from "orchard_1", keyed by the SQL text. The entry is added only after the server
// accepted the statement, so a failed preparation leaves no name behind and the next call tries
// again.
const std::string& PostgresConnection::PreparedName(const PgStatement& statement) {
  if (const auto found = preparedNames_.find(statement.sql); found != preparedNames_.end()) return found->second;
  std::string name = "orchard_" + std::to_string(preparedNames_.size() + 1);
  Checked(PQprepare(connection_, name.c_str(), statement.sql.c_str(), 0, nullptr), statement.sql);
  return preparedNames_.emplace(statement.sql, std::move(name)).first->second;
}

// Only sends; ExecutePipeline collects the result. A prepared statement must already have its
// name, because PQprepare waits for an answer and is not allowed in pipeline mode; at() throws if
// the name is missing.
void PostgresConnection::Send(const PgStatement& statement) {
  const std::vector<const char*> values = ParamPointers(statement);
  const int count = static_cast<int>(values.size());
  const int sent =
      statement.prepared
          ? PQsendQueryPrepared(connection_, preparedNames_.at(statement.sql).c_str(), count, values.data(), nullptr, nullptr, 0)
          : PQsendQueryParams(connection_, statement.sql.c_str(), count, nullptr, values.data(), nullptr, nullptr, 0);
  if (sent != 1) throw Failure(nullptr, statement.sql);
}

// The simple protocol takes several statements separated by semicolons, but no parameters. An
// error stops the script there, and only the last result is checked.
void PostgresConnection::ExecuteScript(std::string_view sql) {
  const std::string script(sql);
  Checked(PQexec(connection_, script.c_str()), script);
}

std::vector<PgResult> PostgresConnection::ExecutePipeline(std::span<const PgStatement> statements) {
  // Preparing takes a round trip of its own, once per connection: before the pipeline opens.
  for (const PgStatement& statement : statements) {
    if (statement.prepared) PreparedName(statement);
  }
  // Statements up to the sync form one implicit transaction unless they open their own. After one
  // fails, the server skips the rest.
  if (PQenterPipelineMode(connection_) != 1) throw Failure(nullptr, "pipeline");
  for (const PgStatement& statement : statements) Send(statement);
  if (PQpipelineSync(connection_) != 1) throw Failure(nullptr, "pipeline");
  std::vector<PgResult> results;
  // Only the first failure tells the cause, since the skipped statements merely report that the
  // pipeline was aborted. It is held back until all results and the sync are read; otherwise the
  // connection would stay in pipeline mode.
  std::optional<PostgresError> firstFailure;
  for (const PgStatement& statement : statements) {
    PGresult* raw = PQgetResult(connection_);
    if (raw == nullptr) throw Failure(nullptr, statement.sql);  // the connection was lost
    const ExecStatusType status = PQresultStatus(raw);
    if (!firstFailure && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      firstFailure = Failure(raw, statement.sql);
    }
    // Takes over `raw`, which Failure above has only read.
    results.emplace_back(raw);
    PQclear(PQgetResult(connection_));  // the null that ends each statement's results
  }
  PGresult* sync = PQgetResult(connection_);
  const bool synced = sync != nullptr && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  PQclear(sync);
  // Leaving pipeline mode fails while results are still unread, so the sync has to be consumed
  // first.
  if (!synced || PQexitPipelineMode(connection_) != 1) throw Failure(nullptr, "pipeline");
  if (firstFailure) throw *firstFailure;
  return results;
}

// `result` owns `raw` from the first line, so it is freed on the throwing path too, after Failure
// has read it. libpq reports a null result as a fatal error, so that case also ends in Failure.
PgResult PostgresConnection::Checked(PGresult* raw, const std::string& statement) const {
  PgResult result(raw);
  const ExecStatusType status = PQresultStatus(raw);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  throw Failure(raw, statement);
}

// Without a result the text comes from the connection and the state is empty, as when a send fails
// or the connection is lost.
PostgresError PostgresConnection::Failure(PGresult* raw, const std::string& statement) const {
  const char* state = raw != nullptr ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  const std::string message = raw != nullptr ? Trimmed(PQresultErrorMessage(raw)) : Trimmed(PQerrorMessage(connection_));
  // The statement's first words say which one failed; its parameters never reach the message.
  const std::size_t start = statement.find_first_not_of(" \n");
  // A blank statement gives npos, which substr would throw on, so it starts at 0 instead.
  std::string head = statement.substr(start == std::string::npos ? 0 : start, 48);
  for (char& c : head) c = c == '\n' ? ' ' : c;
  return PostgresError(description_ + ": " + head + ": " + message, state != nullptr ? state : "");
}

// Errors are dropped with the result; PQclear accepts null. A caller that needs to know whether
// the connection survived asks Broken() afterwards, as PostgresAnnouncer::Send does.
void PostgresConnection::ExecuteQuietly(std::string_view sql) noexcept {
  PQclear(PQexec(connection_, std::string(sql).c_str()));
}

// Quoting every element keeps commas, braces, empty text and the word NULL as plain data. Adding
// a"b and then c gives "a\"b","c". Even an empty element adds two quotes, so an empty `elements_`
// means that none was added yet.
void PgArrayText::Add(std::string_view element) {
  if (!elements_.empty()) elements_ += ',';
  elements_ += '"';
  for (char c : element) {
    if (c == '"' || c == '\\') elements_ += '\\';
    elements_ += c;
  }
  elements_ += '"';
}

}  // namespace orchard::server
