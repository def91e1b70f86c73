#include "server/store/postgres/postgres_store.hpp"

#include <unordered_map>
#include <unordered_set>

#include "server/store/photo_names.hpp"
#include "server/store/postgres/postgres_event_store.hpp"
#include "server/store/postgres/postgres_schema.hpp"

namespace orchard::server {
namespace {

// Enough for any burst of conflicts between a handful of processes; a commit that still fails is
// answered as failed (never "Done").
constexpr int kMaxAttempts = 8;
constexpr int kLoadPageRows = 50'000;

constexpr std::string_view kRecordColumns = "device, name, score, weapon, avatar, sequence, name_locked, changed_in";

// Takes the change counter row: see postgres_store.hpp for why every change starts with it.
constexpr std::string_view kNextChange = "UPDATE score_change_counter SET value = value + 1 RETURNING value";

// One post per device (the caller splits repeats into later rounds): ON CONFLICT may touch a row only once
// per statement. Every SET expression reads the row as it was, so the sequence test sees the old score.
constexpr std::string_view kUpsert = R"sql(
  INSERT INTO score_records AS r (device, name, score, weapon, avatar, sequence, changed_in)
  SELECT p.device, p.name, p.score, p.weapon, p.avatar, nextval('score_record_sequence'), $6::bigint
  FROM unnest($1::text[], $2::text[], $3::integer[], $4::integer[], $5::integer[])
    AS p(device, name, score, weapon, avatar)
  ON CONFLICT (device) DO UPDATE SET
    name = CASE WHEN r.name_locked THEN r.name ELSE excluded.name END,
    weapon = excluded.weapon,
    avatar = excluded.avatar,
    sequence = CASE WHEN excluded.score > r.score THEN excluded.sequence ELSE r.sequence END,
    score = GREATEST(r.score, excluded.score),
    changed_in = excluded.changed_in
  RETURNING device, name, score, weapon, avatar, sequence, name_locked, changed_in
)sql";

// The rise limit's statements (see SqliteStore for the same rules): a device's clock starts at its first
// post under the limit, from its record's level then (0 for a new device).
constexpr std::string_view kStartClocks = R"sql(
  INSERT INTO score_rise_clocks(device, started_at, base_level)
  SELECT p.device, p.at, coalesce(r.score, 0)
  FROM unnest($1::text[], $2::bigint[]) AS p(device, at) LEFT JOIN score_records AS r ON r.device = p.device
  ON CONFLICT (device) DO NOTHING
)sql";
constexpr std::string_view kReadClocks = R"sql(
  SELECT c.device, c.started_at, c.base_level, coalesce(r.score, -1)
  FROM score_rise_clocks AS c LEFT JOIN score_records AS r ON r.device = c.device
  WHERE c.device = ANY($1::text[])
)sql";
constexpr std::string_view kCountRefusals = R"sql(
  INSERT INTO score_refused_posts AS f (device, level, count, last_at)
  SELECT p.device, p.level, 1, p.at FROM unnest($1::text[], $2::integer[], $3::bigint[]) AS p(device, level, at)
  ON CONFLICT (device) DO UPDATE SET level = excluded.level, count = f.count + 1, last_at = excluded.last_at
)sql";
// Records that exist when the limit is first switched on start their clocks then.
constexpr std::string_view kMarkLimitSwitchedOn =
    "INSERT INTO score_rise_limit_since(since) VALUES ($1::bigint) ON CONFLICT DO NOTHING RETURNING since";
constexpr std::string_view kStartClocksOfRecords =
    "INSERT INTO score_rise_clocks(device, started_at, base_level) SELECT device, $1::bigint, score "
    "FROM score_records ON CONFLICT (device) DO NOTHING";

PlayerRecord ReadRecord(const PgResult& rows, int row) {
  return PlayerRecord{rows.Text(row, 0),
                      rows.Text(row, 1),
                      static_cast<std::int32_t>(rows.Int(row, 2)),
                      static_cast<std::int32_t>(rows.Int(row, 3)),
                      static_cast<std::int32_t>(rows.Int(row, 4)),
                      static_cast<std::uint64_t>(rows.Int(row, 5)),
                      rows.Bool(row, 6),
                      static_cast<std::uint64_t>(rows.Int(row, 7))};
}

void AppendRecords(const PgResult& rows, std::vector<PlayerRecord>& records) {
  for (int row = 0; row < rows.Rows(); ++row) records.push_back(ReadRecord(rows, row));
}

// Splits posts into rounds in which each device appears once, keeping each device's posts in order.
std::vector<std::vector<std::size_t>> RoundsOfDistinctDevices(std::span<const ScorePost> posts) {
  std::vector<std::vector<std::size_t>> rounds;
  std::unordered_map<std::string_view, std::size_t> postsSoFar;
  for (std::size_t index = 0; index < posts.size(); ++index) {
    const std::size_t round = postsSoFar[posts[index].device]++;
    if (round == rounds.size()) rounds.emplace_back();
    rounds[round].push_back(index);
  }
  return rounds;
}

}  // namespace

// A pooled connection for one operation; returned to the pool afterwards unless it was lost.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& store) : store_(store) {
    {
      std::lock_guard lock(store_.idleMutex_);
      if (!store_.idle_.empty()) {
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
      }
    }
    if (!connection_) connection_ = std::make_unique<PostgresConnection>(store_.url_, store_.description_);
  }
  ~Lease() {
    if (connection_->Broken()) return;
    std::lock_guard lock(store_.idleMutex_);
    store_.idle_.push_back(std::move(connection_));
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  PostgresConnection& operator*() const { return *connection_; }
  PostgresConnection* operator->() const { return connection_.get(); }

 private:
  PostgresStore& store_;
  std::unique_ptr<PostgresConnection> connection_;
};

PostgresStore::PostgresStore(std::string url, std::filesystem::path adoptSecretFrom)
    : url_(std::move(url)), description_(DescribePostgresUrl(url_)), adoptSecretFrom_(std::move(adoptSecretFrom)) {
  Lease connection(*this);
  MigratePostgresSchema(*connection);
}

PostgresStore::~PostgresStore() = default;

std::string PostgresStore::Describe() const { return description_; }

// Runs `work(connection)` between `begin` and COMMIT, again from the start after a serialization failure
// or a deadlock (the database rolled it back, so nothing of the failed attempt remains).
template <typename Work>
auto PostgresStore::InTransaction(std::string_view begin, Work&& work) {
  for (int attempt = 1;; ++attempt) {
    Lease connection(*this);
    try {
      connection->Execute(begin);
      auto result = work(*connection);
      connection->Execute("COMMIT");
      return result;
    } catch (const PostgresError& error) {
      connection->ExecuteQuietly("ROLLBACK");
      if (!error.Retryable() || attempt == kMaxAttempts) throw;
    } catch (...) {
      connection->ExecuteQuietly("ROLLBACK");
      throw;
    }
  }
}

std::string PostgresStore::PhotoNameSecret() {
  std::optional<std::string> proposal;
  if (!adoptSecretFrom_.empty()) proposal = ReadSecret(adoptSecretFrom_);
  Lease connection(*this);
  // Processes starting at once each propose one; the primary key lets the first committed one stand and
  // the others wait for it, and every process then reads that one.
  connection->Execute("INSERT INTO score_photo_name_secret(secret) VALUES ($1) ON CONFLICT DO NOTHING",
                      {proposal ? *proposal : NewSecret()});
  return connection->Execute("SELECT secret FROM score_photo_name_secret").Text(0, 0);
}

std::vector<PlayerRecord> PostgresStore::LoadBoard() {
  // Pages by device, each a short statement: a long-lived snapshot is not needed, since the server
  // follows changes from a cursor taken before the load and applying a change twice is harmless.
  std::vector<PlayerRecord> records;
  Lease connection(*this);
  const std::string page = "SELECT " + std::string(kRecordColumns) +
                           " FROM score_records WHERE device > $1 ORDER BY device LIMIT " +
                           std::to_string(kLoadPageRows);
  std::string after;
  for (;;) {
    const PgResult rows = connection->Execute(page, {after});
    AppendRecords(rows, records);
    if (rows.Rows() < kLoadPageRows) return records;
    after = records.back().device;
  }
}

// The posts of `round` (one per device) that the limit refuses, each with the level its device may hold:
// their refusals are counted, and the caller stores the others.
std::unordered_map<std::size_t, std::int32_t> PostgresStore::RefusedByLimit(PostgresConnection& connection,
                                                                            std::span<const ScorePost> posts,
                                                                            const std::vector<std::size_t>& round,
                                                                            const RiseLimit& limit) {
  PgArrayText devices, times;
  for (std::size_t index : round) {
    devices.Add(posts[index].device);
    times.Add(posts[index].postedAtUnix);
  }
  connection.Execute(kStartClocks, {devices.Text(), times.Text()});
  const PgResult clocks = connection.Execute(kReadClocks, {devices.Text()});
  std::unordered_map<std::string, std::pair<RiseClock, std::int64_t>> byDevice;
  for (int row = 0; row < clocks.Rows(); ++row) {
    const RiseClock clock{clocks.Int(row, 1), static_cast<std::int32_t>(clocks.Int(row, 2))};
    byDevice.emplace(clocks.Text(row, 0), std::pair(clock, clocks.Int(row, 3)));
  }
  std::unordered_map<std::size_t, std::int32_t> refused;
  PgArrayText refusedDevices, refusedLevels, refusedTimes;
  for (std::size_t index : round) {
    const ScorePost& post = posts[index];
    const auto found = byDevice.find(post.device);
    if (found == byDevice.end()) throw StoreError(description_ + ": the rise clock just started is missing");
    const auto& [clock, recordLevel] = found->second;
    const std::int32_t allowed = HighestLevelAllowed(limit, clock, post.postedAtUnix);
    if (post.score <= recordLevel || post.score <= allowed) continue;
    refused.emplace(index, allowed);
    refusedDevices.Add(post.device);
    refusedLevels.Add(post.score);
    refusedTimes.Add(post.postedAtUnix);
  }
  if (!refused.empty()) {
    connection.Execute(kCountRefusals, {refusedDevices.Text(), refusedLevels.Text(), refusedTimes.Text()});
  }
  return refused;
}

std::vector<PostResult> PostgresStore::CommitPosts(std::span<const ScorePost> posts, const RiseLimit& limit) {
  if (posts.empty()) return {};
  const std::vector<std::vector<std::size_t>> rounds = RoundsOfDistinctDevices(posts);
  std::vector<PostResult> results = InTransaction("BEGIN", [&](PostgresConnection& connection) {
    const std::string change = std::to_string(connection.Execute(kNextChange).Int(0, 0));
    if (limit.On() && !clocksStarted_) {
      const std::string now = std::to_string(posts.front().postedAtUnix);
      if (connection.Execute(kMarkLimitSwitchedOn, {now}).Rows() > 0) connection.Execute(kStartClocksOfRecords, {now});
    }
    std::vector<PostResult> outcomes(posts.size());
    PgArrayText storedDevices;
    for (const std::vector<std::size_t>& round : rounds) {
      std::unordered_map<std::size_t, std::int32_t> refused;
      if (limit.On()) refused = RefusedByLimit(connection, posts, round, limit);
      PgArrayText devices, names, scores, weapons, avatars;
      std::size_t stored = 0;
      for (std::size_t index : round) {
        if (const auto no = refused.find(index); no != refused.end()) {
          outcomes[index].allowedLevel = no->second;
          continue;
        }
        const ScorePost& post = posts[index];
        devices.Add(post.device);
        names.Add(post.name);
        scores.Add(post.score);
        weapons.Add(post.weapon);
        avatars.Add(post.avatar);
        storedDevices.Add(post.device);
        ++stored;
      }
      if (stored == 0) continue;
      const PgResult rows = connection.Execute(
          kUpsert, {devices.Text(), names.Text(), scores.Text(), weapons.Text(), avatars.Text(), change});
      std::unordered_map<std::string, PlayerRecord> byDevice;
      for (int row = 0; row < rows.Rows(); ++row) {
        PlayerRecord record = ReadRecord(rows, row);
        byDevice.emplace(record.device, std::move(record));
      }
      for (std::size_t index : round) {
        if (refused.contains(index)) continue;
        const auto found = byDevice.find(posts[index].device);
        if (found == byDevice.end()) throw StoreError(description_ + ": upsert returned no row for a post");
        outcomes[index].record = found->second;
      }
    }
    // A device posting again after an operator removed it is a player again for every follower.
    connection.Execute("DELETE FROM score_removed_players WHERE device = ANY($1::text[])", {storedDevices.Text()});
    return outcomes;
  });
  if (limit.On()) clocksStarted_ = true;
  return results;
}

std::vector<RefusedDevice> PostgresStore::RefusedPosts() {
  Lease connection(*this);
  const PgResult rows = connection->Execute(
      "SELECT f.device, coalesce(r.score, -1), f.level, f.count, f.last_at FROM score_refused_posts AS f "
      "LEFT JOIN score_records AS r ON r.device = f.device ORDER BY f.last_at DESC, f.device");
  std::vector<RefusedDevice> refused;
  for (int row = 0; row < rows.Rows(); ++row) {
    const std::int64_t accepted = rows.Int(row, 1);
    refused.push_back(RefusedDevice{rows.Text(row, 0),
                                    accepted < 0 ? std::nullopt : std::optional(static_cast<std::int32_t>(accepted)),
                                    static_cast<std::int32_t>(rows.Int(row, 2)), rows.Int(row, 3), rows.Int(row, 4)});
  }
  return refused;
}

void PostgresStore::PutPhoto(std::string_view device, std::string_view photoName, const StoredPhoto& photo,
                             std::int64_t uploadedAtUnix) {
  Lease connection(*this);
  connection->Execute(
      "INSERT INTO score_photos(device, photo_name, jpeg, etag, uploaded_at) VALUES ($1, $2, $3, $4, $5::bigint) "
      "ON CONFLICT (device) DO UPDATE SET photo_name = excluded.photo_name, jpeg = excluded.jpeg, "
      "etag = excluded.etag, uploaded_at = excluded.uploaded_at",
      {device, photoName, PgParam::Bytes(photo.jpeg), photo.etag, std::to_string(uploadedAtUnix)});
}

std::optional<StoredPhoto> PostgresStore::FindPhoto(std::string_view baseName) {
  Lease connection(*this);
  // The photo name wins over a device id equal to it (see ScoreStore::FindPhoto).
  const PgResult rows = connection->Execute(
      "SELECT jpeg, etag FROM score_photos WHERE photo_name = $1 OR device = $1 "
      "ORDER BY photo_name = $1 DESC LIMIT 1",
      {baseName}, true);
  if (rows.Rows() == 0) return std::nullopt;
  return StoredPhoto{rows.Text(0, 0), rows.Text(0, 1)};
}

std::size_t PostgresStore::RemoveOrphanPhotos(std::int64_t uploadedBeforeUnix) {
  Lease connection(*this);
  return connection
      ->Execute("DELETE FROM score_photos AS p WHERE uploaded_at < $1::bigint AND NOT EXISTS "
                "(SELECT 1 FROM score_records AS r WHERE r.device = p.device)",
                {std::to_string(uploadedBeforeUnix)})
      .AffectedRows();
}

std::optional<std::uint64_t> PostgresStore::ChangeCursor() {
  Lease connection(*this);
  return static_cast<std::uint64_t>(connection->Execute("SELECT value FROM score_change_counter").Int(0, 0));
}

BoardChanges PostgresStore::ChangesSince(std::uint64_t cursor) {
  // One snapshot for the counter and both lists: every change up to the counter's value is committed and
  // visible in it, and none after it is.
  return InTransaction("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", [&](PostgresConnection& connection) {
    const std::string since = std::to_string(cursor);
    BoardChanges changes;
    changes.cursor = static_cast<std::uint64_t>(connection.Execute("SELECT value FROM score_change_counter").Int(0, 0));
    if (changes.cursor == cursor) return changes;
    AppendRecords(connection.Execute("SELECT " + std::string(kRecordColumns) +
                                         " FROM score_records WHERE changed_in > $1::bigint ORDER BY changed_in",
                                     {since}),
                  changes.changed);
    const PgResult removed =
        connection.Execute("SELECT device, changed_in FROM score_removed_players WHERE changed_in > $1::bigint", {since});
    for (int row = 0; row < removed.Rows(); ++row) {
      changes.removed.push_back(RemovedPlayer{removed.Text(row, 0), static_cast<std::uint64_t>(removed.Int(row, 1))});
    }
    return changes;
  });
}

std::optional<RemovedPlayer> PostgresStore::RemovePlayer(std::string_view device) {
  return InTransaction("BEGIN", [&](PostgresConnection& connection) -> std::optional<RemovedPlayer> {
    const std::uint64_t changeNumber = static_cast<std::uint64_t>(connection.Execute(kNextChange).Int(0, 0));
    const std::string change = std::to_string(changeNumber);
    const bool hadRecord = connection.Execute("DELETE FROM score_records WHERE device = $1", {device}).AffectedRows() > 0;
    if (hadRecord) {
      connection.Execute("INSERT INTO score_removed_players(device, changed_in) VALUES ($1, $2::bigint) "
                         "ON CONFLICT (device) DO UPDATE SET changed_in = excluded.changed_in",
                         {device, change});
    }
    bool hadMore = connection.Execute("DELETE FROM score_photos WHERE device = $1", {device}).AffectedRows() > 0;
    for (const char* table : {"score_rise_clocks", "score_refused_posts"}) {
      const std::string remove = "DELETE FROM " + std::string(table) + " WHERE device = $1";
      hadMore = connection.Execute(remove, {device}).AffectedRows() > 0 || hadMore;
    }
    if (!hadRecord && !hadMore) return std::nullopt;
    return RemovedPlayer{std::string(device), changeNumber};
  });
}

std::optional<PlayerRecord> PostgresStore::ResetAndLockName(std::string_view device, std::string_view name) {
  return InTransaction("BEGIN", [&](PostgresConnection& connection) -> std::optional<PlayerRecord> {
    const std::string change = std::to_string(connection.Execute(kNextChange).Int(0, 0));
    const PgResult rows = connection.Execute(
        "UPDATE score_records SET name = $2, name_locked = true, changed_in = $3::bigint WHERE device = $1 "
        "RETURNING " + std::string(kRecordColumns),
        {device, name, change});
    if (rows.Rows() == 0) return std::nullopt;
    return ReadRecord(rows, 0);
  });
}

std::unique_ptr<EventStore> PostgresStore::OpenEventStore() { return std::make_unique<PostgresEventStore>(url_); }

}  // namespace orchard::server
