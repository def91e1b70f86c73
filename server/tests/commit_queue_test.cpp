// The commit queue over real stores: on PostgreSQL several commits run at once, a device's posts keep
// their order across them, and a failed commit fails only its own posts; on SQLite one commit runs at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/board/commit_queue.hpp"
#include "server/store/postgres/postgres_store.hpp"
#include "server/store/sqlite/sqlite_store.hpp"
#include "server/tests/store_cases.hpp"
#include "testing/scratch_directory.hpp"
#include "testing/wait_until.hpp"

namespace orchard::server::testing {
namespace {

using orchard::testing::kStateDeadline;
using orchard::testing::WaitUntil;
using Outcome = std::optional<PostResult>;

ScorePost Post(std::string device, std::int32_t score, std::int32_t weapon) {
  return ScorePost{std::move(device), "N", score, weapon, 1, 0};
}

std::future<Outcome> Enqueue(CommitQueue& queue, ScorePost post) {
  auto answer = std::make_shared<std::promise<Outcome>>();
  std::future<Outcome> future = answer->get_future();
  EXPECT_EQ(queue.Enqueue(std::move(post), [answer](Outcome outcome) { answer->set_value(std::move(outcome)); }),
            CommitQueue::Submit::kQueued);
  return future;
}

Outcome Answer(std::future<Outcome>& future) {
  if (future.wait_for(kStateDeadline) != std::future_status::ready) {
    ADD_FAILURE() << "no answer within the deadline";
    return std::nullopt;
  }
  return future.get();
}

std::map<std::string, PlayerRecord> ByDevice(std::vector<PlayerRecord> records) {
  std::map<std::string, PlayerRecord> byDevice;
  for (PlayerRecord& record : records) byDevice.emplace(record.device, std::move(record));
  return byDevice;
}

class PostgresCommitQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::optional<std::string> url = FreshPostgresDatabaseUrl();
    if (!url) ORCHARD_SKIP_OR_FAIL_IN_CI(PostgresSkipReason());
    url_ = *url;
    store_ = std::make_unique<PostgresStore>(url_);
    board_ = std::make_unique<Board>(PhotoNamer(store_->PhotoNameSecret()));
    board_->Load(store_->LoadBoard());
  }

  // Starts the queue with a record of "held" (score 100), then holds that row in a transaction of the
  // test's own and enqueues `post` of "held": returned once its commit waits for the row, until `Release`.
  std::future<Outcome> StartHeldCommit(ScorePost post) {
    queue_ = std::make_unique<CommitQueue>(*store_, *board_, 1'000, 64);
    std::future<Outcome> seeded = Enqueue(*queue_, Post("held", 100, 0));
    EXPECT_TRUE(Answer(seeded));
    holder_ = std::make_unique<PostgresConnection>(url_, "holder");
    holder_->Execute("BEGIN");
    EXPECT_EQ(holder_->Execute("SELECT 1 FROM score_records WHERE device = 'held' FOR UPDATE").Rows(), 1);
    std::future<Outcome> held = Enqueue(*queue_, std::move(post));
    EXPECT_TRUE(WaitUntil([&] { return LockWaiters() == 1; })) << "the commit waits on the row";
    return held;
  }
  int LockWaiters() {
    PostgresConnection watcher(url_, "watcher");
    return static_cast<int>(watcher
                                .Execute("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                         "AND datname = current_database()")
                                .Int(0, 0));
  }
  void Release() { holder_->Execute("COMMIT"); }
  // The reply of a board built afresh from what the database holds.
  std::string StoredReply(std::string_view device) {
    Board board(PhotoNamer(store_->PhotoNameSecret()));
    board.Load(store_->LoadBoard());
    return board.MyScoreReply(device);
  }

  std::string url_;
  std::unique_ptr<PostgresStore> store_;
  std::unique_ptr<Board> board_;
  std::unique_ptr<CommitQueue> queue_;
  // After the queue: a failing test drops the row's lock before the queue's stop waits for its commit.
  std::unique_ptr<PostgresConnection> holder_;
};

// Posts of a few devices, enqueued from several threads in small batches, each device's scores falling:
// every answer, the last ones given by the stop, shows the record right after its own post with all the
// device's earlier posts applied.
TEST_F(PostgresCommitQueueTest, ADevicesPostsKeepTheirOrderAcrossConcurrentCommits) {
  constexpr int kThreads = 4, kDevicesPerThread = 2, kPostsPerDevice = 40;
  std::mutex answersMutex;
  std::map<std::string, std::vector<std::int32_t>> answeredWeapons;  // per device, in the order answered
  std::map<std::string, std::vector<std::string>> wrong;
  {
    CommitQueue queue(*store_, *board_, 10'000, 3);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&, thread] {
        for (int post = 0; post < kPostsPerDevice; ++post) {
          for (int device = 0; device < kDevicesPerThread; ++device) {
            const std::string name = "dev" + std::to_string(thread) + "-" + std::to_string(device);
            queue.Enqueue(Post(name, 1'000 - post, post), [&, name, post](Outcome outcome) {
              std::lock_guard lock(answersMutex);
              answeredWeapons[name].push_back(post);
              if (!outcome || !outcome->record || outcome->record->score != 1'000 || outcome->record->weapon != post) {
                wrong[name].push_back("post " + std::to_string(post));
              }
            });
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    queue.Stop();  // with most posts still queued, many held back behind their device's running commit
    std::size_t answered = 0;
    for (const auto& [device, weapons] : answeredWeapons) answered += weapons.size();
    ASSERT_EQ(answered, std::size_t{kThreads * kDevicesPerThread * kPostsPerDevice}) << "the stop answers every post";
    EXPECT_GT(queue.CommittedBatches(), std::uint64_t{kPostsPerDevice});
  }
  std::vector<std::int32_t> inOrder(kPostsPerDevice);
  for (int post = 0; post < kPostsPerDevice; ++post) inOrder[post] = post;
  const std::map<std::string, PlayerRecord> stored = ByDevice(store_->LoadBoard());
  ASSERT_EQ(stored.size(), std::size_t{kThreads * kDevicesPerThread});
  for (const auto& [device, weapons] : answeredWeapons) {
    EXPECT_EQ(weapons, inOrder) << device << ": answered out of order";
    EXPECT_EQ(wrong[device], std::vector<std::string>{}) << device << ": a post's record missed an earlier post";
    EXPECT_EQ(stored.at(device).weapon, kPostsPerDevice - 1) << device << ": the last post is the record's";
    EXPECT_EQ(stored.at(device).score, 1'000);
    EXPECT_EQ(board_->MyScoreReply(device), StoredReply(device)) << device;
  }
}

// A commit waits on a row the test holds: other devices' posts are committed and answered meanwhile, and
// a later post of the waiting device is held back until the first one's commit ends.
TEST_F(PostgresCommitQueueTest, AWaitingCommitHoldsUpOnlyItsOwnDevice) {
  std::future<Outcome> first = StartHeldCommit(Post("held", 50, 1));
  CommitQueue& queue = *queue_;
  std::future<Outcome> second = Enqueue(queue, Post("held", 40, 2));
  for (int i = 0; i < 5; ++i) {
    std::future<Outcome> free = Enqueue(queue, Post("free" + std::to_string(i), i, i));
    const Outcome outcome = Answer(free);
    ASSERT_TRUE(outcome && outcome->record) << "another device's post waited for the held commit";
    EXPECT_NE(board_->MyScoreReply("free" + std::to_string(i)), "null") << "answered before the board held it";
  }
  EXPECT_EQ(LockWaiters(), 1) << "the second post of the held device went into a commit of its own";
  EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  Release();
  const Outcome firstOutcome = Answer(first);
  const Outcome secondOutcome = Answer(second);
  ASSERT_TRUE(firstOutcome && firstOutcome->record && secondOutcome && secondOutcome->record);
  EXPECT_EQ(firstOutcome->record->weapon, 1);
  EXPECT_EQ(secondOutcome->record->weapon, 2);
  EXPECT_GT(secondOutcome->record->change, firstOutcome->record->change);
  EXPECT_EQ(ByDevice(store_->LoadBoard()).at("held").weapon, 2);
  EXPECT_EQ(board_->MyScoreReply("held"), StoredReply("held"));
}

// While one commit waits, another fails (the database refuses its device): only that one's posts are
// failed, the fault is told until a later commit succeeds, and only successes count as batches.
TEST_F(PostgresCommitQueueTest, AFailedCommitAmongRunningOnesFailsOnlyItsPosts) {
  PostgresConnection admin(url_, "admin");
  admin.ExecuteScript(R"sql(
    CREATE FUNCTION refuse_doomed() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
      IF NEW.device LIKE 'doomed%' THEN RAISE EXCEPTION 'refused for the test'; END IF;
      RETURN NEW;
    END $$;
    CREATE TRIGGER refuse_doomed BEFORE INSERT OR UPDATE ON score_records
      FOR EACH ROW EXECUTE FUNCTION refuse_doomed();
  )sql");
  std::future<Outcome> held = StartHeldCommit(Post("held", 120, 1));
  CommitQueue& queue = *queue_;
  const std::uint64_t batches = queue.CommittedBatches();

  std::future<Outcome> doomed = Enqueue(queue, Post("doomed", 7, 0));
  EXPECT_EQ(Answer(doomed), std::nullopt) << "a failed commit answers its posts as failed";
  EXPECT_TRUE(queue.Fault().has_value());
  EXPECT_EQ(queue.CommittedBatches(), batches);
  EXPECT_EQ(board_->MyScoreReply("doomed"), "null");

  std::future<Outcome> after = Enqueue(queue, Post("after", 3, 0));
  ASSERT_TRUE(Answer(after).has_value());
  EXPECT_EQ(queue.Fault(), std::nullopt) << "the commit that ended last succeeded";
  EXPECT_EQ(queue.CommittedBatches(), batches + 1);

  Release();
  const Outcome heldOutcome = Answer(held);
  ASSERT_TRUE(heldOutcome && heldOutcome->record) << "the waiting commit is not touched by the failure";
  EXPECT_EQ(heldOutcome->record->score, 120);
  EXPECT_EQ(queue.CommittedBatches(), batches + 2);
  EXPECT_EQ(ByDevice(store_->LoadBoard()).count("doomed"), 0u);
}

// The real store, with its commits counted while they run.
class CommitsWatched final : public ScoreStore {
 public:
  explicit CommitsWatched(ScoreStore& store) : store_(store) {}
  int MostAtOnce() const { return mostAtOnce_.load(); }

  std::vector<PostResult> CommitPosts(std::span<const ScorePost> posts, const RiseLimit& limit) override {
    const int atOnce = ++running_;
    int most = mostAtOnce_.load();
    while (atOnce > most && !mostAtOnce_.compare_exchange_weak(most, atOnce)) {
    }
    std::vector<PostResult> results = store_.CommitPosts(posts, limit);
    --running_;
    return results;
  }
  std::size_t ConcurrentCommits() const override { return store_.ConcurrentCommits(); }
  std::string Describe() const override { return store_.Describe(); }
  std::string PhotoNameSecret() override { return store_.PhotoNameSecret(); }
  void LoadBoardPages(const std::function<void(std::span<const PlayerRecord>)>& page) override {
    store_.LoadBoardPages(page);
  }
  std::size_t RecordCountHint() override { return store_.RecordCountHint(); }
  std::vector<RefusedDevice> RefusedPosts() override { return store_.RefusedPosts(); }
  void PutPhoto(std::string_view device, std::string_view photoName, const StoredPhoto& photo,
                std::int64_t uploadedAtUnix) override {
    store_.PutPhoto(device, photoName, photo, uploadedAtUnix);
  }
  std::optional<StoredPhoto> FindPhoto(std::string_view baseName) override { return store_.FindPhoto(baseName); }
  std::size_t RemoveOrphanPhotos(std::int64_t uploadedBeforeUnix) override {
    return store_.RemoveOrphanPhotos(uploadedBeforeUnix);
  }
  std::optional<RemovedPlayer> RemovePlayer(std::string_view device) override { return store_.RemovePlayer(device); }
  std::optional<PlayerRecord> ResetAndLockName(std::string_view device, std::string_view name) override {
    return store_.ResetAndLockName(device, name);
  }

 private:
  ScoreStore& store_;
  std::atomic<int> running_ = 0;
  std::atomic<int> mostAtOnce_ = 0;
};

// SQLite has one writer: posts of many devices from several threads at once still meet one commit at a
// time, each answered.
TEST(SqliteCommitQueueTest, CommitsRunOneAtATime) {
  constexpr int kThreads = 8, kPostsPerThread = 25;
  orchard::testing::ScratchDirectory dir("orchard-commit-queue");
  SqliteStore sqlite(dir.path());
  CommitsWatched store(sqlite);
  Board board(PhotoNamer(store.PhotoNameSecret()));
  std::atomic<int> stored = 0;
  {
    CommitQueue queue(store, board, 10'000, 4);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&, thread] {
        for (int post = 0; post < kPostsPerThread; ++post) {
          std::future<Outcome> answer =
              Enqueue(queue, Post("dev" + std::to_string(thread) + "-" + std::to_string(post), post, 0));
          if (const Outcome outcome = Answer(answer); outcome && outcome->record) ++stored;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_GT(queue.CommittedBatches(), 1u);
  }
  EXPECT_EQ(stored.load(), kThreads * kPostsPerThread);
  EXPECT_EQ(store.MostAtOnce(), 1);
}

}  // namespace
}  // namespace orchard::server::testing
