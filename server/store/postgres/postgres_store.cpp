#include "server/store/postgres/postgres_store.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "server/store/photo_names.hpp"
#include "server/store/postgres/postgres_event_store.hpp"
#include "server/store/postgres/postgres_schema.hpp"

// How boards stay in step without a row every writer takes.
//
// Order. Each change of a record (and each removal) takes its number from the sequence
// score_change_number while the writer holds that record's row lock: in the DO UPDATE branch of the upsert,
// in UPDATE's SET, after the DELETE of a removal. Row locks are held until commit, so a later change of the
// same record waits for the earlier one's commit and then draws a larger number: per record, numbers follow
// the order the changes were made, which is all a board needs (it keeps each player's newest state). The
// one change whose number is drawn before its wait is a fresh insert, and an insert waits only for a
// conflicting row that then vanished, that is, for a removal; that transaction then deletes the removal
// and draws its record a new number (kReturnedAfterRemoval), larger than the removal's.
//
// Finding changes. Each row also keeps the id of the transaction that wrote it (changed_by, an xid8).
// A follower's cursor is a transaction id: every transaction below it had ended when the cursor was taken.
// A poll reads, in one snapshot S, the horizon H: the oldest transaction of this database still running
// in S (or S's next id to be handed out when none runs). Every transaction below H has ended, so its committed rows are visible in
// S; a transaction not yet given an id will get one at or above H. The poll applies the rows whose
// changed_by lies in [cursor, H) and moves the cursor to H. A row written below the old cursor was either
// applied then or overwritten by a later writer, whose id is at or above the old cursor (it was running or
// not yet started then). Each row version is therefore applied by exactly the one poll whose range holds
// its writer, unless a newer version replaced it first, and then that newer one is applied; none is
// skipped, since ranges are contiguous. The cost: a transaction left open in this database holds H back,
// and followers wait for it.
namespace orchard::server {
namespace {

// Enough for any burst of conflicts between a handful of processes; a commit that still fails is
// answered as failed (never "Done").
constexpr int kMaxAttempts = 8;
constexpr int kLoadPageRows = 10'000;
constexpr int kLoadReaders = 4;
constexpr std::string_view kChangesChannel = "score_changes";
// A batch without the rise limit is split by device over up to this many transactions, one per this many
// posts, each on a connection of its own and all in flight at once: the database works on them in
// parallel, and one flush of its log serves the commits that arrive together.
constexpr std::size_t kMaxShards = 4;
constexpr std::size_t kPostsPerShard = 16;
// Batches committed at once by the commit queue: while one waits for the log's flush the next is sent,
// and the flushes of commits that arrive together are shared.
constexpr std::size_t kConcurrentCommits = 2;

constexpr std::string_view kRecordColumns = "device, name, score, weapon, avatar, sequence, name_locked, changed_in";

// One post per device (the caller splits repeats into later rounds): ON CONFLICT may touch a row only once
// per statement. Rows are taken in device order: the first round holds every device of the batch, so
// writers of several processes lock records in one order and never deadlock on them (later rounds
// touch rows the writer holds already). Every SET expression reads the row as it was, so the sequence test sees the old score.
constexpr std::string_view kUpsert = R"sql(
  INSERT INTO score_records AS r (device, name, score, weapon, avatar, sequence, changed_in, changed_by)
  SELECT p.device, p.name, p.score, p.weapon, p.avatar, nextval('score_record_sequence'),
         nextval('score_change_number'), pg_current_xact_id()
  FROM unnest($1::text[], $2::text[], $3::integer[], $4::integer[], $5::integer[])
    AS p(device, name, score, weapon, avatar)
  ORDER BY p.device
  ON CONFLICT (device) DO UPDATE SET
    name = CASE WHEN r.name_locked THEN r.name ELSE excluded.name END,
    weapon = excluded.weapon,
    avatar = excluded.avatar,
    sequence = CASE WHEN excluded.score > r.score THEN excluded.sequence ELSE r.sequence END,
    score = GREATEST(r.score, excluded.score),
    changed_in = nextval('score_change_number'),
    changed_by = excluded.changed_by
  RETURNING device, name, score, weapon, avatar, sequence, name_locked, changed_in
)sql";

// A device posting again after an operator removed it is a player again for every follower, under a
// number above its removal's (see the top of this file).
constexpr std::string_view kReturnedAfterRemoval = R"sql(
  WITH returned AS (DELETE FROM score_removed_players WHERE device = ANY($1::text[]) RETURNING device)
  UPDATE score_records AS r SET changed_in = nextval('score_change_number')
  FROM returned WHERE r.device = returned.device
  RETURNING r.device, r.changed_in
)sql";

// The horizon of this statement's snapshot (see the top of this file): its oldest transaction still
// running, or the next id when none runs. A running transaction shown as another database's is passed
// over, since it cannot write these tables (a backend stays in one database); one not shown, or shown
// without its id (no rights to see it), counts.
constexpr std::string_view kHorizonQuery = R"sql(
  WITH snapshot AS (SELECT pg_current_snapshot() AS s),
  horizon AS (SELECT coalesce(
    (SELECT min(x) FROM snapshot, pg_snapshot_xip(snapshot.s) AS x WHERE NOT EXISTS (
       SELECT 1 FROM pg_stat_activity AS a
       WHERE a.datid <> (SELECT oid FROM pg_database WHERE datname = current_database())
         AND a.backend_xid::text = (x::text::numeric % 4294967296)::text)),
    (SELECT pg_snapshot_xmax(s) FROM snapshot)) AS x)
)sql";

// The rise limit's statements (see SqliteStore for the same rules): a device's clock starts at its first
// post under the limit, from its record's level then (0 for a new device).
constexpr std::string_view kStartClocks = R"sql(
  INSERT INTO score_rise_clocks(device, started_at, base_level)
  SELECT p.device, p.at, coalesce(r.score, 0)
  FROM unnest($1::text[], $2::bigint[]) AS p(device, at) LEFT JOIN score_records AS r ON r.device = p.device
  ORDER BY p.device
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
  ORDER BY p.device
  ON CONFLICT (device) DO UPDATE SET level = excluded.level, count = f.count + 1, last_at = excluded.last_at
)sql";
// Records that exist when the limit is first switched on start their clocks then.
constexpr std::string_view kMarkLimitSwitchedOn =
    "INSERT INTO score_rise_limit_since(since) VALUES ($1::bigint) ON CONFLICT DO NOTHING RETURNING since";
constexpr std::string_view kStartClocksOfRecords =
    "INSERT INTO score_rise_clocks(device, started_at, base_level) SELECT device, $1::bigint, score "
    "FROM score_records ON CONFLICT (device) DO NOTHING";

// The record columns (kRecordColumns) of `row`, starting at column `first`.
PlayerRecord ReadRecord(const PgResult& rows, int row, int first = 0) {
  return PlayerRecord{rows.Text(row, first),
                      rows.Text(row, first + 1),
                      static_cast<std::int32_t>(rows.Int(row, first + 2)),
                      static_cast<std::int32_t>(rows.Int(row, first + 3)),
                      static_cast<std::int32_t>(rows.Int(row, first + 4)),
                      static_cast<std::uint64_t>(rows.Int(row, first + 5)),
                      rows.Bool(row, first + 6),
                      static_cast<std::uint64_t>(rows.Int(row, first + 7))};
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

// The upsert of the posts of `round` that the limit did not refuse; nothing when it refused them all.
std::optional<PgStatement> UpsertOf(std::span<const ScorePost> posts, const std::vector<std::size_t>& round,
                                    const std::unordered_map<std::size_t, std::int32_t>& refused) {
  PgArrayText devices, names, scores, weapons, avatars;
  bool any = false;
  for (std::size_t index : round) {
    if (refused.contains(index)) continue;
    const ScorePost& post = posts[index];
    devices.Add(post.device);
    names.Add(post.name);
    scores.Add(post.score);
    weapons.Add(post.weapon);
    avatars.Add(post.avatar);
    any = true;
  }
  if (!any) return std::nullopt;
  return PgStatement{std::string(kUpsert), {devices.Text(), names.Text(), scores.Text(), weapons.Text(), avatars.Text()}, true};
}

// Each stored post's outcome from the rows its round's upsert returned.
void ReadUpserted(const PgResult& rows, std::span<const ScorePost> posts, const std::vector<std::size_t>& round,
                  const std::unordered_map<std::size_t, std::int32_t>& refused, std::vector<PostResult>& outcomes,
                  const std::string& description) {
  std::unordered_map<std::string, PlayerRecord> byDevice;
  for (int row = 0; row < rows.Rows(); ++row) {
    PlayerRecord record = ReadRecord(rows, row);
    byDevice.emplace(record.device, std::move(record));
  }
  for (std::size_t index : round) {
    if (refused.contains(index)) continue;
    const auto found = byDevice.find(posts[index].device);
    if (found == byDevice.end()) throw StoreError(description + ": upsert returned no row for a post");
    outcomes[index].record = found->second;
  }
}

PgStatement ReturnedAfterRemoval(const PgArrayText& storedDevices) {
  return PgStatement{std::string(kReturnedAfterRemoval), {storedDevices.Text()}, true};
}

// A returning player's last outcome carries the number its record was given on return.
void ReadReturned(const PgResult& rows, std::vector<PostResult>& outcomes) {
  for (int row = 0; row < rows.Rows(); ++row) {
    const std::string device = rows.Text(row, 0);
    for (auto outcome = outcomes.rbegin(); outcome != outcomes.rend(); ++outcome) {
      if (!outcome->record || outcome->record->device != device) continue;
      outcome->record->change = static_cast<std::uint64_t>(rows.Int(row, 1));
      break;
    }
  }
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
    : url_(std::move(url)),
      description_(DescribePostgresUrl(url_)),
      adoptSecretFrom_(std::move(adoptSecretFrom)),
      announcement_(NewSecret()),
      announcer_(std::make_unique<PostgresAnnouncer>(url_, description_, std::string(kChangesChannel), announcement_)) {
  Lease connection(*this);
  MigratePostgresSchema(*connection);
}

PostgresStore::~PostgresStore() = default;

std::string PostgresStore::Describe() const { return description_; }

void PostgresStore::WakeOnOthersChanges(std::function<void()> wake) {
  listener_ = std::make_unique<PostgresListener>(url_, description_, std::string(kChangesChannel), announcement_,
                                                 std::move(wake));
}

// Runs `attempt(connection)`, a whole transaction, again from the start after a serialization failure or a
// deadlock (the database rolled it back, so nothing of the failed attempt remains).
template <typename Attempt>
auto PostgresStore::Retrying(Attempt&& attempt) {
  for (int number = 1;; ++number) {
    Lease connection(*this);
    try {
      return attempt(*connection);
    } catch (const PostgresError& error) {
      connection->ExecuteQuietly("ROLLBACK");
      if (!error.Retryable() || number == kMaxAttempts) throw;
    } catch (...) {
      connection->ExecuteQuietly("ROLLBACK");
      throw;
    }
  }
}

// Runs `work(connection)` between `begin` and COMMIT, retried as above.
template <typename Work>
auto PostgresStore::InTransaction(std::string_view begin, Work&& work) {
  return Retrying([&](PostgresConnection& connection) {
    connection.Execute(begin);
    auto result = work(connection);
    connection.Execute("COMMIT");
    return result;
  });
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

void PostgresStore::LoadBoardPages(const std::function<void(std::span<const PlayerRecord>)>& page) {
  // The table's blocks are split among a few connections, each a cursor over its range of tuple ids (a
  // plain scan of that part of the heap) fetched a page at a time: the reading and parsing of rows, the
  // slow part of a load, then runs on several cores. Each range has a snapshot of its own, for the load
  // only: a record changed meanwhile may come twice or not at all, and the server, which follows changes
  // from a cursor taken before the load, brings it to its latest state either way.
  std::int64_t blocks = 0;
  {
    Lease connection(*this);
    blocks = connection->Execute("SELECT pg_relation_size('score_records') / current_setting('block_size')::bigint")
                 .Int(0, 0);
  }
  std::mutex pageMutex;
  std::atomic<bool> failed = false;
  std::vector<std::exception_ptr> errors(kLoadReaders);
  const auto readRange = [&](int reader) {
    std::string range = "ctid >= '(" + std::to_string(blocks * reader / kLoadReaders) + ",0)'";
    if (reader + 1 < kLoadReaders) range += " AND ctid < '(" + std::to_string(blocks * (reader + 1) / kLoadReaders) + ",0)'";
    try {
      Lease connection(*this);
      try {
        connection->Execute("BEGIN READ ONLY");
        connection->Execute("DECLARE board_load NO SCROLL CURSOR FOR SELECT " + std::string(kRecordColumns) +
                            " FROM score_records WHERE " + range);
        const std::string fetch = "FETCH FORWARD " + std::to_string(kLoadPageRows) + " FROM board_load";
        std::vector<PlayerRecord> records;
        for (bool more = true; more && !failed;) {
          const PgResult rows = connection->Execute(fetch);
          records.clear();
          AppendRecords(rows, records);
          more = rows.Rows() == kLoadPageRows;
          std::lock_guard lock(pageMutex);
          if (!records.empty()) page(records);
        }
        connection->Execute("COMMIT");
      } catch (...) {
        connection->ExecuteQuietly("ROLLBACK");
        throw;
      }
    } catch (...) {
      errors[static_cast<std::size_t>(reader)] = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> others;
  for (int reader = 1; reader < kLoadReaders; ++reader) others.emplace_back(readRange, reader);
  readRange(0);
  for (std::thread& other : others) other.join();
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

std::size_t PostgresStore::RecordCountHint() {
  // The planner's estimate, without a scan; a table never analysed yet (-1) is counted.
  Lease connection(*this);
  const PgResult rows = connection->Execute(
      "SELECT CASE WHEN reltuples < 0 THEN (SELECT count(*) FROM score_records) ELSE reltuples::bigint END "
      "FROM pg_class WHERE oid = 'score_records'::regclass");
  return rows.Rows() == 1 ? static_cast<std::size_t>(rows.Int(0, 0)) : 0;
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

std::size_t PostgresStore::ConcurrentCommits() const { return kConcurrentCommits; }

std::vector<PostResult> PostgresStore::CommitPosts(std::span<const ScorePost> posts, const RiseLimit& limit) {
  if (posts.empty()) return {};
  std::vector<PostResult> results =
      limit.On() ? CommitUnderLimit(posts, RoundsOfDistinctDevices(posts), limit) : CommitInShards(posts);
  announcer_->Announce();
  return results;
}

// Each device's posts stay in one shard, in order, so shards touch disjoint rows and never wait for each
// other. Every shard has committed before any post is answered; when one fails, the batch fails (what the
// others stored reaches the board through the follower, as another process's change would).
std::vector<PostResult> PostgresStore::CommitInShards(std::span<const ScorePost> posts) {
  const std::size_t shards = std::clamp<std::size_t>(posts.size() / kPostsPerShard, 1, kMaxShards);
  if (shards == 1) return CommitInOneRoundTrip(posts);
  std::vector<std::vector<ScorePost>> shardPosts(shards);
  std::vector<std::vector<std::size_t>> shardIndexes(shards);
  for (std::size_t index = 0; index < posts.size(); ++index) {
    const std::size_t shard = std::hash<std::string_view>{}(posts[index].device) % shards;
    shardPosts[shard].push_back(posts[index]);
    shardIndexes[shard].push_back(index);
  }
  std::vector<std::future<std::vector<PostResult>>> running(shards);
  for (std::size_t shard = 1; shard < shards; ++shard) {
    if (shardPosts[shard].empty()) continue;
    running[shard] = std::async(std::launch::async, [this, &shardPosts, shard] {
      return CommitInOneRoundTrip(shardPosts[shard]);
    });
  }
  std::vector<std::vector<PostResult>> shardResults(shards);
  std::exception_ptr failure;
  for (std::size_t shard = 0; shard < shards; ++shard) {
    try {
      if (running[shard].valid()) {
        shardResults[shard] = running[shard].get();
      } else if (shard == 0 && !shardPosts[0].empty()) {
        shardResults[0] = CommitInOneRoundTrip(shardPosts[0]);  // on this thread, while the others run
      }
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  std::vector<PostResult> results(posts.size());
  for (std::size_t shard = 0; shard < shards; ++shard) {
    for (std::size_t at = 0; at < shardIndexes[shard].size(); ++at) {
      results[shardIndexes[shard][at]] = std::move(shardResults[shard][at]);
    }
  }
  return results;
}

std::vector<PostResult> PostgresStore::CommitUnderLimit(std::span<const ScorePost> posts,
                                                        const std::vector<std::vector<std::size_t>>& rounds,
                                                        const RiseLimit& limit) {
  std::vector<PostResult> results = InTransaction("BEGIN", [&](PostgresConnection& connection) {
    if (!clocksStarted_) {
      const std::string now = std::to_string(posts.front().postedAtUnix);
      if (connection.Execute(kMarkLimitSwitchedOn, {now}).Rows() > 0) connection.Execute(kStartClocksOfRecords, {now});
    }
    std::vector<PostResult> outcomes(posts.size());
    PgArrayText storedDevices;
    for (const std::vector<std::size_t>& round : rounds) {
      const std::unordered_map<std::size_t, std::int32_t> refused = RefusedByLimit(connection, posts, round, limit);
      for (std::size_t index : round) {
        if (const auto no = refused.find(index); no != refused.end()) {
          outcomes[index].allowedLevel = no->second;
        } else {
          storedDevices.Add(posts[index].device);
        }
      }
      if (const std::optional<PgStatement> upsert = UpsertOf(posts, round, refused)) {
        ReadUpserted(connection.Execute(*upsert), posts, round, refused, outcomes, description_);
      }
    }
    ReadReturned(connection.Execute(ReturnedAfterRemoval(storedDevices)), outcomes);
    return outcomes;
  });
  clocksStarted_ = true;
  return results;
}

// Without the limit no statement depends on an earlier one's rows: the whole transaction goes out at once.
std::vector<PostResult> PostgresStore::CommitInOneRoundTrip(std::span<const ScorePost> posts) {
  const std::vector<std::vector<std::size_t>> rounds = RoundsOfDistinctDevices(posts);
  const std::unordered_map<std::size_t, std::int32_t> noneRefused;
  std::vector<PgStatement> statements{{"BEGIN", {}}};
  PgArrayText devices;
  for (const ScorePost& post : posts) devices.Add(post.device);
  for (const std::vector<std::size_t>& round : rounds) statements.push_back(*UpsertOf(posts, round, noneRefused));
  statements.push_back(ReturnedAfterRemoval(devices));
  statements.push_back({"COMMIT", {}});
  return Retrying([&](PostgresConnection& connection) {
    const std::vector<PgResult> results = connection.ExecutePipeline(statements);
    std::vector<PostResult> outcomes(posts.size());
    for (std::size_t round = 0; round < rounds.size(); ++round) {
      ReadUpserted(results[1 + round], posts, rounds[round], noneRefused, outcomes, description_);
    }
    ReadReturned(results[1 + rounds.size()], outcomes);
    return outcomes;
  });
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
  return static_cast<std::uint64_t>(connection->Execute(std::string(kHorizonQuery) + "SELECT x FROM horizon").Int(0, 0));
}

BoardChanges PostgresStore::ChangesSince(std::uint64_t cursor) {
  // One statement, so one snapshot for the horizon and both lists; see the top of this file for why the
  // range [cursor, horizon) misses nothing and repeats nothing. The horizon comes as a row of its own.
  static const std::string changes =
      std::string(kHorizonQuery) + "SELECT 'r', " + std::string(kRecordColumns) +
      " FROM score_records, horizon WHERE changed_by >= $1::xid8 AND changed_by < horizon.x "
      "UNION ALL SELECT 'd', device, NULL, NULL, NULL, NULL, NULL, NULL, changed_in "
      "FROM score_removed_players, horizon WHERE changed_by >= $1::xid8 AND changed_by < horizon.x "
      "UNION ALL SELECT 'h', x::text, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM horizon";
  Lease connection(*this);
  const PgResult rows = connection->Execute(PgStatement{changes, {std::to_string(cursor)}, true});
  BoardChanges found;
  for (int row = 0; row < rows.Rows(); ++row) {
    const std::string kind = rows.Text(row, 0);
    if (kind == "h") {
      found.cursor = std::max(cursor, static_cast<std::uint64_t>(std::stoull(rows.Text(row, 1))));
    } else if (kind == "d") {
      found.removed.push_back(RemovedPlayer{rows.Text(row, 1), static_cast<std::uint64_t>(rows.Int(row, 8))});
    } else {
      found.changed.push_back(ReadRecord(rows, row, 1));
    }
  }
  return found;
}

std::optional<RemovedPlayer> PostgresStore::RemovePlayer(std::string_view device) {
  std::optional<RemovedPlayer> removal = InTransaction("BEGIN", [&](PostgresConnection& connection) -> std::optional<RemovedPlayer> {
    // The number is drawn after the DELETE holds the record's row, so it is above every change of it.
    const bool hadRecord = connection.Execute("DELETE FROM score_records WHERE device = $1", {device}).AffectedRows() > 0;
    std::uint64_t changeNumber = 0;  // no record: nothing for a board to remember
    if (hadRecord) {
      changeNumber = static_cast<std::uint64_t>(
          connection
              .Execute("INSERT INTO score_removed_players(device, changed_in, changed_by) "
                       "VALUES ($1, nextval('score_change_number'), pg_current_xact_id()) "
                       "ON CONFLICT (device) DO UPDATE SET changed_in = excluded.changed_in, "
                       "changed_by = excluded.changed_by RETURNING changed_in",
                       {device})
              .Int(0, 0));
    }
    bool hadMore = connection.Execute("DELETE FROM score_photos WHERE device = $1", {device}).AffectedRows() > 0;
    for (const char* table : {"score_rise_clocks", "score_refused_posts"}) {
      const std::string remove = "DELETE FROM " + std::string(table) + " WHERE device = $1";
      hadMore = connection.Execute(remove, {device}).AffectedRows() > 0 || hadMore;
    }
    if (!hadRecord && !hadMore) return std::nullopt;
    return RemovedPlayer{std::string(device), changeNumber};
  });
  if (removal) announcer_->Announce();
  return removal;
}

std::optional<PlayerRecord> PostgresStore::ResetAndLockName(std::string_view device, std::string_view name) {
  Lease connection(*this);
  const PgResult rows = connection->Execute(
      "UPDATE score_records SET name = $2, name_locked = true, changed_in = nextval('score_change_number'), "
      "changed_by = pg_current_xact_id() WHERE device = $1 RETURNING " + std::string(kRecordColumns),
      {device, name});
  if (rows.Rows() == 0) return std::nullopt;
  announcer_->Announce();
  return ReadRecord(rows, 0);
}

std::unique_ptr<EventStore> PostgresStore::OpenEventStore() { return std::make_unique<PostgresEventStore>(url_); }

}  // namespace orchard::server
