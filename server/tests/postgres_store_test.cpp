// The PostgreSQL store where it differs from the embedded one: several stores (server processes) over one
// database, schema migration at start, retries, lost connections, and URLs that hold passwords.
// The protocol tests run against this store too (store_cases.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "server/board/board.hpp"
#include "server/store/postgres/postgres_schema.hpp"
#include "server/store/postgres/postgres_store.hpp"
#include "server/tests/server_fixture.hpp"
#include "testing/wait_until.hpp"

namespace orchard::server::testing {
namespace {

PostgresConnection Connect(const std::string& url) { return PostgresConnection(url, DescribePostgresUrl(url)); }

// URLs are parsed before any connection: what an operator sees in logs and errors never holds the password.
struct UrlCase {
  const char* url;
  const char* description;  // empty: the URL is refused
  const char* messagePart;  // what the refusal names
};

TEST(PostgresUrlTest, DescriptionsAndRefusalsNeverShowThePassword) {
  const UrlCase cases[] = {
      {"postgresql://bob:s3cret@db.example:5433/scores", "postgresql bob@db.example:5433/scores", ""},
      {"postgres://bob:s3cret@db.example/scores?sslmode=require", "postgresql bob@db.example/scores", ""},
      {"postgresql://db.example/scores?password=s3cret&user=ann", "postgresql ann@db.example/scores", ""},
      {"postgresql://bob:s3cret%zz@db.example/scores", "", "percent-encoded"},
      {"postgresql://db.example/scores?password=s3cret%zz", "", "percent-encoded"},
      {"postgresql://bob:s3cret@db.example/scores?bogus=1", "", "\"bogus\""},
  };
  for (const UrlCase& urlCase : cases) {
    SCOPED_TRACE(urlCase.url);
    if (*urlCase.description != '\0') {
      EXPECT_EQ(DescribePostgresUrl(urlCase.url), urlCase.description);
      continue;
    }
    try {
      DescribePostgresUrl(urlCase.url);
      ADD_FAILURE() << "accepted";
    } catch (const PostgresError& error) {
      EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(urlCase.messagePart), std::string::npos) << error.what();
    }
  }
}

TEST(PostgresUrlTest, AFailedConnectionNamesTheServerButNotThePassword) {
  try {
    PostgresStore store("postgresql://bob:s3cret@127.0.0.1:1/scores?connect_timeout=5");
    ADD_FAILURE() << "connected to port 1";
  } catch (const StoreError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_NE(message.find("postgresql bob@127.0.0.1:1/scores"), std::string::npos) << message;
  }
}

class PostgresStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::optional<std::string> url = FreshPostgresDatabaseUrl();
    if (!url) ORCHARD_SKIP_OR_FAIL_IN_CI(PostgresSkipReason());
    url_ = *url;
  }
  std::string url_;
};

ScorePost Post(const std::string& device, int score, const std::string& name = "N") {
  return ScorePost{device, name, score, score % 7, score % 5};
}

std::map<std::string, PlayerRecord> ByDevice(std::vector<PlayerRecord> records) {
  std::map<std::string, PlayerRecord> out;
  for (PlayerRecord& record : records) out[record.device] = std::move(record);
  return out;
}

TEST_F(PostgresStoreTest, TwoStoresCommittingForTheSameDevicesAtOnceKeepTheBestAndFollowersSeeEveryChange) {
  PostgresStore first(url_), second(url_);
  const std::uint64_t cursor = *first.ChangeCursor();
  constexpr int kCommits = 60, kPostsPerCommit = 25, kDevices = 10;
  std::map<std::string, int> best[2];
  auto writer = [&](PostgresStore& store, int seed, std::map<std::string, int>& bestSeen) {
    std::mt19937 random(static_cast<unsigned>(seed));
    std::map<std::string, int> lastResult;
    for (int commit = 0; commit < kCommits; ++commit) {
      std::vector<ScorePost> posts;  // repeats of a device within one commit, as the game's triple posts
      for (int i = 0; i < kPostsPerCommit; ++i) {
        posts.push_back(Post("dev" + std::to_string(random() % kDevices), static_cast<int>(random() % 100000)));
      }
      const std::vector<PlayerRecord> results = store.CommitPostsWithoutLimit(posts);
      ASSERT_EQ(results.size(), posts.size());
      for (std::size_t i = 0; i < posts.size(); ++i) {
        EXPECT_EQ(results[i].device, posts[i].device);
        EXPECT_GE(results[i].score, posts[i].score);
        EXPECT_GE(results[i].score, lastResult[posts[i].device]) << "a later result lowered the score";
        EXPECT_EQ(results[i].weapon, posts[i].weapon) << "weapon follows the latest post";
        lastResult[posts[i].device] = results[i].score;
        bestSeen[posts[i].device] = std::max(bestSeen[posts[i].device], posts[i].score);
      }
    }
  };
  std::thread one(writer, std::ref(first), 1, std::ref(best[0]));
  std::thread two(writer, std::ref(second), 2, std::ref(best[1]));
  one.join();
  two.join();

  const std::map<std::string, PlayerRecord> stored = ByDevice(first.LoadBoard());
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(kDevices));
  std::set<std::uint64_t> sequences;
  for (const auto& [device, record] : stored) {
    EXPECT_EQ(record.score, std::max(best[0][device], best[1][device])) << device;
    sequences.insert(record.sequence);
  }
  EXPECT_EQ(sequences.size(), stored.size()) << "sequences are unique";

  const BoardChanges changes = second.ChangesSince(cursor);
  EXPECT_EQ(ByDevice(changes.changed), stored);
  EXPECT_TRUE(changes.removed.empty());
  EXPECT_LE(changes.cursor, *first.ChangeCursor()) << "a cursor is a transaction id: other work moves it on";
  EXPECT_TRUE(second.ChangesSince(changes.cursor).changed.empty());
}

// Every player of a board in board order, one line each, to compare boards whole.
std::string Dump(const Board& board) {
  std::string out;
  board.VisitInOrder([&](const Board::Row& row) {
    out += std::to_string(row.position) + ";" + std::string(row.photoName) + ";" + std::string(row.name) + ";" +
           std::to_string(row.score) + ";" + std::to_string(row.weapon) + ";" + std::to_string(row.avatar) + "\n";
  });
  return out;
}

// Four processes post, repeat devices and remove players at once while each follows the others as the
// server does: every follower sees each state of a record at most once, and every board ends equal to
// the database's.
TEST_F(PostgresStoreTest, FourStoresPostingAtOnceFollowEachChangeOnceToTheDatabasesBoard) {
  constexpr int kStores = 4, kCommits = 40, kPostsPerCommit = 12, kDevices = 30;
  std::vector<std::unique_ptr<PostgresStore>> stores;
  std::vector<std::unique_ptr<Board>> boards;
  std::vector<std::uint64_t> cursors;
  for (int i = 0; i < kStores; ++i) {
    stores.push_back(std::make_unique<PostgresStore>(url_));
    cursors.push_back(*stores[i]->ChangeCursor());
    boards.push_back(std::make_unique<Board>(PhotoNamer(stores[i]->PhotoNameSecret())));
    boards[i]->Load(stores[i]->LoadBoard());
  }
  std::atomic<int> writing = kStores;
  std::vector<std::set<std::pair<std::string, std::uint64_t>>> seen(kStores);
  std::vector<std::string> repeats(kStores);
  auto follow = [&](int i) {
    BoardChanges changes = stores[i]->ChangesSince(cursors[i]);
    for (const PlayerRecord& record : changes.changed) {
      if (!seen[i].emplace(record.device, record.change).second) repeats[i] += record.device + " ";
    }
    for (const RemovedPlayer& removal : changes.removed) {
      if (!seen[i].emplace("removed " + removal.device, removal.change).second) repeats[i] += removal.device + " ";
    }
    boards[i]->ApplyChanges(changes);
    cursors[i] = changes.cursor;
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kStores; ++i) {
    threads.emplace_back([&, i] {
      std::mt19937 random(static_cast<unsigned>(i));
      for (int commit = 0; commit < kCommits; ++commit) {
        std::vector<ScorePost> posts;
        for (int p = 0; p < kPostsPerCommit; ++p) {
          posts.push_back(Post("dev" + std::to_string(random() % kDevices), static_cast<int>(random() % 1000)));
        }
        boards[i]->Apply(stores[i]->CommitPostsWithoutLimit(posts));
        if (commit % 10 == 9) {
          if (const auto removal = stores[i]->RemovePlayer("dev" + std::to_string(random() % kDevices))) {
            boards[i]->Remove(*removal);
          }
        }
      }
      --writing;
    });
    threads.emplace_back([&, i] {
      while (writing > 0) follow(i);
    });
  }
  for (std::thread& thread : threads) thread.join();

  PostgresStore reader(url_);
  const std::uint64_t end = *reader.ChangeCursor();
  Board database(PhotoNamer(reader.PhotoNameSecret()));
  database.Load(reader.LoadBoard());
  for (int i = 0; i < kStores; ++i) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (cursors[i] < end && std::chrono::steady_clock::now() < deadline) follow(i);
    EXPECT_EQ(repeats[i], "") << "follower " << i << " was given these states twice";
    EXPECT_EQ(Dump(*boards[i]), Dump(database)) << "board " << i;
  }
  EXPECT_GT(database.Size(), 0u);
}

// A follower is woken by another process's commit, without waiting for its poll.
TEST_F(PostgresStoreTest, AFollowerIsWokenWhenAnotherStoreCommits) {
  PostgresStore follower(url_), other(url_);
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  follower.WakeOnOthersChanges([&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  auto waitForWakes = [&](int count) {
    std::unique_lock lock(mutex);
    return woken.wait_for(lock, std::chrono::seconds(30), [&] { return wakes >= count; });
  };
  ASSERT_TRUE(waitForWakes(1)) << "listening starts with a wake-up, for what came before it";
  const std::uint64_t cursor = *follower.ChangeCursor();
  other.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("elsewhere", 3)});
  ASSERT_TRUE(waitForWakes(2));
  EXPECT_EQ(follower.ChangesSince(cursor).changed.size(), 1u);
}

TEST_F(PostgresStoreTest, RepeatedPostsInOneCommitAnswerEachInOrderAndKeepTheTieOrder) {
  PostgresStore store(url_);
  const std::vector<ScorePost> posts = {Post("a", 5, "A1"), Post("b", 5), Post("a", 9, "A2"), Post("a", 3, "A3"),
                                        Post("a", 3, "A4")};
  const std::vector<PlayerRecord> results = store.CommitPostsWithoutLimit(posts);
  EXPECT_EQ(results[0].score, 5);
  EXPECT_EQ(results[0].name, "A1");
  EXPECT_EQ(results[2].score, 9);
  EXPECT_EQ(results[3].score, 9);
  EXPECT_EQ(results[3].name, "A3");
  EXPECT_EQ(results[3].weapon, 3);
  EXPECT_EQ(results[3].sequence, results[2].sequence) << "no new sequence without a rise";
  EXPECT_EQ(results[4].sequence, results[2].sequence);
  EXPECT_LT(results[0].sequence, results[1].sequence) << "a reached 5 first";
  EXPECT_GT(results[2].sequence, results[1].sequence);
  EXPECT_EQ(ByDevice(store.LoadBoard()).at("a"), results[4]);
}

// A batch large enough to be committed as several transactions at once answers every post as one
// transaction would: each device's repeats in order, its best kept, and the database left with the last.
TEST_F(PostgresStoreTest, ALargeBatchWithRepeatsAnswersEachPostAsOneTransactionWould) {
  PostgresStore store(url_);
  constexpr int kPosts = 400, kDevices = 37;
  std::mt19937 random(7);
  std::vector<ScorePost> posts;
  for (int i = 0; i < kPosts; ++i) {
    posts.push_back(Post("dev" + std::to_string(random() % kDevices), static_cast<int>(random() % 500),
                         "N" + std::to_string(i)));
  }
  const std::vector<PlayerRecord> results = store.CommitPostsWithoutLimit(posts);
  ASSERT_EQ(results.size(), posts.size());
  std::map<std::string, PlayerRecord> last;
  for (std::size_t i = 0; i < posts.size(); ++i) {
    SCOPED_TRACE("post " + std::to_string(i));
    const PlayerRecord& result = results[i];
    EXPECT_EQ(result.device, posts[i].device);
    EXPECT_EQ(result.name, posts[i].name);
    EXPECT_EQ(result.weapon, posts[i].weapon);
    const auto before = last.find(posts[i].device);
    if (before == last.end()) {
      EXPECT_EQ(result.score, posts[i].score);
    } else {
      EXPECT_EQ(result.score, std::max(before->second.score, posts[i].score));
      EXPECT_GT(result.change, before->second.change) << "each repeat is a later change";
      if (posts[i].score > before->second.score) {
        EXPECT_GT(result.sequence, before->second.sequence) << "a rise is a new arrival at its level";
      } else {
        EXPECT_EQ(result.sequence, before->second.sequence);
      }
    }
    last[posts[i].device] = result;
  }
  EXPECT_EQ(last.size(), static_cast<std::size_t>(kDevices));
  EXPECT_EQ(ByDevice(store.LoadBoard()), last);
}

TEST_F(PostgresStoreTest, ABoardLargerThanOneLoadPageLoadsEveryRecordOnce) {
  PostgresStore store(url_);
  constexpr int kPlayers = 120'001;  // more than two pages of the load, and one record over
  std::vector<ScorePost> posts;
  for (int i = 0; i < kPlayers; ++i) {
    posts.push_back(Post("p" + std::to_string(i), i % 1000));
    if (posts.size() == 40'000 || i + 1 == kPlayers) {
      store.CommitPostsWithoutLimit(posts);
      posts.clear();
    }
  }
  const std::vector<PlayerRecord> loaded = store.LoadBoard();
  EXPECT_EQ(loaded.size(), static_cast<std::size_t>(kPlayers));
  EXPECT_EQ(ByDevice(loaded).size(), static_cast<std::size_t>(kPlayers)) << "no record twice";
}

TEST_F(PostgresStoreTest, NamesThatLookLikeArraySyntaxArriveAsSent) {
  PostgresStore store(url_);
  const std::vector<std::string> names = {"He said \"hi\"", "back\\slash\\", "{brace},comma", "NULL", "  ",
                                          "\xE6\x9E\x9C\xE5\x9B\xAD", "'); DROP TABLE score_records; --"};
  std::vector<ScorePost> posts;
  for (std::size_t i = 0; i < names.size(); ++i) posts.push_back(Post("dev" + std::to_string(i), 1, names[i]));
  const std::vector<PlayerRecord> results = store.CommitPostsWithoutLimit(posts);
  const std::map<std::string, PlayerRecord> stored = ByDevice(store.LoadBoard());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(results[i].name, names[i]);
    EXPECT_EQ(stored.at("dev" + std::to_string(i)).name, names[i]);
  }
}

TEST_F(PostgresStoreTest, RemovalsAndNameResetsReachFollowersAndAReturningPlayerIsNoLongerRemoved) {
  PostgresStore store(url_), follower(url_);
  const std::uint64_t start = *follower.ChangeCursor();
  store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("gone", 4), Post("rude", 6, "Rude")});
  const std::optional<RemovedPlayer> removal = store.RemovePlayer("gone");
  ASSERT_TRUE(removal);
  ASSERT_TRUE(store.ResetAndLockName("rude", "NoName"));
  EXPECT_FALSE(store.RemovePlayer("never-was"));
  EXPECT_FALSE(store.ResetAndLockName("never-was", "NoName"));

  BoardChanges changes = follower.ChangesSince(start);
  ASSERT_EQ(changes.changed.size(), 1u);
  EXPECT_EQ(changes.changed[0].name, "NoName");
  EXPECT_TRUE(changes.changed[0].nameLocked);
  EXPECT_EQ(changes.removed, std::vector<RemovedPlayer>{*removal}) << "the same change number for every process";

  store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("gone", 2), Post("rude", 7, "Rude again")});
  for (const std::uint64_t since : {start, changes.cursor}) {
    const std::map<std::string, PlayerRecord> changed = ByDevice(follower.ChangesSince(since).changed);
    EXPECT_TRUE(follower.ChangesSince(since).removed.empty()) << "from " << since;
    EXPECT_EQ(changed.at("gone").score, 2);
    EXPECT_EQ(changed.at("rude").name, "NoName") << "the name stays locked";
    EXPECT_EQ(changed.at("rude").score, 7);
  }
}

// The interleavings of a follower's poll with this process's own changes, driven in order: each poll's
// snapshot is taken before the own change and applied to the board after the change's result.
TEST_F(PostgresStoreTest, APollTakenBeforeAnOwnChangeIsAppliedAfterItWithoutTakingTheBoardBack) {
  PostgresStore own(url_), other(url_);
  Board board(PhotoNamer(own.PhotoNameSecret()));
  std::uint64_t cursor = *own.ChangeCursor();
  board.Load(own.LoadBoard());
  auto poll = [&] {
    BoardChanges changes = own.ChangesSince(cursor);
    cursor = changes.cursor;
    return changes;
  };

  other.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("raised", 5, "Old"), Post("removed", 3), Post("back", 2)});
  BoardChanges stale = poll();
  board.Apply(own.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("raised", 9, "New")}));
  const std::optional<RemovedPlayer> removal = own.RemovePlayer("removed");
  ASSERT_TRUE(removal);
  board.Remove(*removal);
  board.ApplyChanges(stale);
  EXPECT_EQ(board.MyScoreReply("raised"), "1;New;9;1;4") << "a newer commit result stays";
  EXPECT_EQ(board.MyScoreReply("removed"), "null") << "an older state does not bring a removed player back";

  ASSERT_TRUE(other.RemovePlayer("back"));
  stale = poll();
  board.Apply(own.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("back", 4)}));
  board.ApplyChanges(stale);
  EXPECT_EQ(board.MyScoreReply("back"), "2;N;4;2;4") << "a removal seen late does not undo a later post";

  board.ApplyChanges(poll());
  EXPECT_EQ(board.Size(), 2u);
  EXPECT_EQ(board.MyScoreReply("raised"), "1;New;9;1;4");
}

TEST_F(PostgresStoreTest, PhotosLiveInTheDatabaseAndTheOrphanSweepKeepsPlayersPhotos) {
  PostgresStore store(url_), other(url_);
  const std::string bytes("\xFF\xD8 binary \0 bytes \xFF\xD9", 19);
  store.PutPhoto("dev-a", "pA", StoredPhoto{bytes, "\"a\""}, 100);
  store.PutPhoto("dev-b", "pB", StoredPhoto{"b", "\"b\""}, 100);
  store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("dev-a", 3)});
  const std::optional<StoredPhoto> found = other.FindPhoto("pA");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->jpeg, bytes);
  EXPECT_EQ(found->etag, "\"a\"");
  ASSERT_TRUE(other.FindPhoto("dev-a"));
  EXPECT_EQ(other.FindPhoto("dev-a")->jpeg, bytes);
  EXPECT_EQ(other.RemoveOrphanPhotos(101), 1u);
  EXPECT_FALSE(store.FindPhoto("pB"));
  EXPECT_TRUE(store.RemovePlayer("dev-a"));
  EXPECT_FALSE(store.FindPhoto("pA"));
}

TEST_F(PostgresStoreTest, StoresOpeningAtOnceMigrateTheSchemaExactlyOnce) {
  constexpr int kStores = 6;
  std::vector<std::thread> threads;
  std::atomic<int> opened = 0;
  for (int i = 0; i < kStores; ++i) {
    threads.emplace_back([&] {
      PostgresStore store(url_);
      ++opened;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(opened, kStores);
  PostgresConnection connection = Connect(url_);
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM score_schema_version").Int(0, 0), LatestPostgresSchemaVersion());
}

TEST_F(PostgresStoreTest, StoresStartingAtOnceAgreeOnOnePhotoNameSecret) {
  constexpr int kStores = 6;
  std::vector<std::string> secrets(kStores);
  std::vector<std::thread> threads;
  for (int i = 0; i < kStores; ++i) {
    threads.emplace_back([&, i] { secrets[i] = PostgresStore(url_).PhotoNameSecret(); });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_GE(secrets[0].size(), 16u);
  EXPECT_EQ(std::set<std::string>(secrets.begin(), secrets.end()).size(), 1u);
  EXPECT_EQ(PostgresStore(url_).PhotoNameSecret(), secrets[0]) << "kept for good";
}

// A deployment that copied one secret file into every data directory keeps its published photo names: the
// first store adopts its file's secret; after that the database's secret wins over any file.
TEST_F(PostgresStoreTest, TheFirstStoreAdoptsTheSecretFileOfAnOlderServer) {
  TemporaryDirectory dirs[2];
  std::ofstream(dirs[0].Path() / "photo-name-secret") << "the-secret-all-processes-shared\n";
  std::ofstream(dirs[1].Path() / "photo-name-secret") << "a-different-secret-of-one-process";
  EXPECT_EQ(PostgresStore(url_, dirs[0].Path() / "photo-name-secret").PhotoNameSecret(),
            "the-secret-all-processes-shared");
  EXPECT_EQ(PostgresStore(url_, dirs[1].Path() / "photo-name-secret").PhotoNameSecret(),
            "the-secret-all-processes-shared");
}

TEST_F(PostgresStoreTest, ADatabaseWithANewerSchemaIsRefused) {
  { PostgresStore store(url_); }
  Connect(url_).Execute("INSERT INTO score_schema_version(version) VALUES (999)");
  try {
    PostgresStore store(url_);
    ADD_FAILURE() << "opened a newer schema";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("schema version 999"), std::string::npos) << error.what();
  }
}

// Until some session of the database waits for a row or transaction lock (for at most a minute).
void WaitUntilASessionWaitsForALock(const std::string& url) {
  PostgresConnection watcher = Connect(url);
  EXPECT_TRUE(orchard::testing::WaitUntil([&] {
    return watcher.Execute("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND wait_event_type = 'Lock'").Int(0, 0) > 0;
  }, std::chrono::minutes(1))) << "no session ever waited for a lock";
}

TEST_F(PostgresStoreTest, ACommitChosenAsADeadlockVictimIsRunAgain) {
  PostgresStore store(url_);
  store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("a", 1), Post("b", 1)});
  // Another session holds record b; the commit takes a and waits for b; the session then wants a: a
  // deadlock. Its own detection waits long, so the store's session is the one the database rolls back.
  PostgresConnection other = Connect(url_);
  other.Execute("SET deadlock_timeout = '60s'");
  other.Execute("BEGIN");
  other.Execute("UPDATE score_records SET weapon = 1 WHERE device = 'b'");
  std::vector<PlayerRecord> results;
  std::thread commit(
      [&] { results = store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("a", 50), Post("b", 50)}); });
  WaitUntilASessionWaitsForALock(url_);
  other.Execute("UPDATE score_records SET weapon = 2 WHERE device = 'a'");  // waits until the store's attempt is rolled back
  other.Execute("COMMIT");
  commit.join();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].score, 50);
  EXPECT_EQ(results[0].weapon, 50 % 7);
  EXPECT_EQ(results[1].score, 50);
}

// A post that waits for a removal of its device in another process becomes a new record once the removal
// commits: its number must be above the removal's, or every board would keep the player removed.
TEST_F(PostgresStoreTest, APostThatWaitedForARemovalOfItsDeviceOutranksTheRemoval) {
  PostgresStore store(url_);
  store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("dev", 1)});
  PostgresConnection remover = Connect(url_);  // a removal as RemovePlayer makes it, held open
  remover.Execute("BEGIN");
  remover.Execute("DELETE FROM score_records WHERE device = 'dev'");
  std::vector<PlayerRecord> results;
  std::thread commit([&] { results = store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("dev", 5)}); });
  WaitUntilASessionWaitsForALock(url_);
  const std::uint64_t removedAt = static_cast<std::uint64_t>(
      remover
          .Execute("INSERT INTO score_removed_players(device, changed_in, changed_by) "
                   "VALUES ('dev', nextval('score_change_number'), pg_current_xact_id()) RETURNING changed_in")
          .Int(0, 0));
  remover.Execute("COMMIT");
  commit.join();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_GT(results[0].change, removedAt);
  Board board(PhotoNamer(store.PhotoNameSecret()));
  board.Remove(RemovedPlayer{"dev", removedAt});
  board.Apply(std::vector<PlayerRecord>{results[0]});
  EXPECT_EQ(board.MyScoreReply("dev"), "1;N;5;1;0");
  EXPECT_EQ(ByDevice(store.LoadBoard()).at("dev").change, results[0].change);
}

TEST_F(PostgresStoreTest, ALostConnectionFailsOneOperationAndTheNextReconnects) {
  PostgresStore store(url_);
  store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("dev", 1)});
  Connect(url_).Execute(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
      "AND pid <> pg_backend_pid()");
  EXPECT_THROW(store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("dev", 2)}), StoreError);
  EXPECT_EQ(store.CommitPostsWithoutLimit(std::vector<ScorePost>{Post("dev", 3)}).at(0).score, 3);
}

// Two processes over one database judge a device's posts by one clock, kept in the database: a rise one
// process refuses stays refused through the other, and both list the same refusals.
TEST_F(PostgresStoreTest, TwoStoresOverOneDatabaseJudgeADevicesRisesByOneClock) {
  PostgresStore first(url_), second(url_);
  const RiseLimit limit{10, 5};
  auto post = [](int score, std::int64_t at) {
    ScorePost posted = Post("climber", score);
    posted.postedAtUnix = at;
    return std::vector<ScorePost>{posted};
  };
  ASSERT_TRUE(first.CommitPosts(post(1, 1000), limit).at(0).record);
  const std::vector<PostResult> early = second.CommitPosts(post(7, 1019), limit);
  EXPECT_FALSE(early.at(0).record) << "the clock started at the first post, through the other process";
  EXPECT_EQ(early.at(0).allowedLevel, 6);
  EXPECT_EQ(second.CommitPosts(post(6, 1019), limit).at(0).record->score, 6);
  EXPECT_FALSE(first.CommitPosts(post(8, 1020), limit).at(0).record);
  EXPECT_EQ(first.CommitPosts(post(7, 1020), limit).at(0).record->score, 7);
  const std::vector<RefusedDevice> refused = first.RefusedPosts();
  EXPECT_EQ(refused, second.RefusedPosts());
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], (RefusedDevice{"climber", 7, 8, 2, 1020}));
}

// Two whole servers over one database, as behind a load balancer, each with a data directory of its own:
// they take posts for the same devices at once, each board converges on the other's, and both publish the
// same photo names (the secret is the database's), under which a photo uploaded through either is served.
TEST_F(PostgresStoreTest, TwoServersOverOneDatabaseLoseNothingKeepTheBestAndConverge) {
  TemporaryDirectory dirs[2];
  AccessLog log{nullptr};
  std::unique_ptr<ScoreServer> servers[2];
  std::uint16_t ports[2];
  for (int i = 0; i < 2; ++i) {
    ServerSettings settings;
    settings.dataDir = dirs[i].Path();
    settings.http.port = 0;
    settings.http.workers = 2;
    settings.http.ratePerSecond = 0;
    settings.accessLog = "off";
    settings.service.riseLimit = RiseLimit{};  // the clients post levels at random
    servers[i] = std::make_unique<ScoreServer>(
        settings, [&](const ServerSettings&, const std::filesystem::path&) { return std::make_unique<PostgresStore>(url_); },
        log);
    ports[i] = servers[i]->Start();
  }
  const std::string postPath = "/Brackenfold/Pulpwing/PostScore.php";
  constexpr int kClients = 8, kPostsPerClient = 40, kDevices = 6;
  std::mutex mutex;
  std::map<std::string, int> best;
  int done = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      std::mt19937 random(static_cast<unsigned>(c));
      HttpConnection connection(ports[c % 2]);
      for (int i = 0; i < kPostsPerClient; ++i) {
        const std::string device = "dev" + std::to_string(random() % kDevices);
        const int score = static_cast<int>(random() % 1000);
        const std::optional<HttpReply> reply = connection.Post(postPath, ScoreForm(device, "N", score));
        std::lock_guard lock(mutex);
        if (reply && reply->body == "Done") {
          ++done;
          best[device] = std::max(best[device], score);
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(done, kClients * kPostsPerClient);

  // The expected board, built from what was answered "Done": both servers must come to show it.
  auto boardOf = [&](int server) {
    return PostOnce(ports[server], "/Brackenfold/Pulpwing/GetScore.php", "limit=100").body;
  };
  auto scoresOf = [&](int server) {
    std::map<std::string, int> scores;
    for (const auto& [device, score] : best) {
      const std::string reply =
          PostOnce(ports[server], "/Brackenfold/Pulpwing/GetMyScore.php", Form({{"idDevice", device}})).body;
      const std::size_t at = reply.find(";N;") + 3;
      scores[device] = std::stoi(reply.substr(at, reply.find(';', at) - at));
    }
    return scores;
  };
  static_cast<void>(orchard::testing::WaitUntil(
      [&] { return scoresOf(0) == best && scoresOf(1) == best && boardOf(0) == boardOf(1); }, std::chrono::minutes(1)));
  EXPECT_EQ(scoresOf(0), best);
  EXPECT_EQ(scoresOf(1), best);
  EXPECT_EQ(boardOf(0), boardOf(1));

  const auto [upload, type] = UploadBody("fileUpload", "dev0.jpg", TestJpeg());
  ASSERT_EQ(PostOnce(ports[0], "/Brackenfold/Pulpwing/UpAvatar.php", upload, type).status, 200);
  // Field 5 as server 0 publishes it, found on server 1's board and asked of server 1.
  const std::string name = servers[0]->LiveBoard().Namer().NameFor("dev0");
  EXPECT_NE(boardOf(1).find(";" + name), std::string::npos);
  const HttpReply photo = GetOnce(ports[1], "/Brackenfold/Pulpwing/avatars/" + name + ".jpg");
  EXPECT_EQ(photo.status, 200);
  EXPECT_EQ(photo.body.substr(0, 2), "\xFF\xD8");
  for (std::unique_ptr<ScoreServer>& server : servers) server->Stop();
}

}  // namespace
}  // namespace orchard::server::testing
