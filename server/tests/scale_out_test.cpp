// Several real server processes over one PostgreSQL database, as behind a load balancer: every "Done"
// outlives SIGKILL of any process and of the database itself, and every process's board comes to equal
// the database's after posts through all of them at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "server/board/board.hpp"
#include "server/store/postgres/postgres_connection.hpp"
#include "server/store/postgres/postgres_store.hpp"
#include "server/tests/postgres_cluster.hpp"
#include "server/tests/server_fixture.hpp"
#include "server/tests/server_process.hpp"
#include "testing/wait_until.hpp"

namespace orchard::server::testing {
namespace {

using orchard::testing::WaitUntil;

constexpr int kServers = 3;
constexpr int kDevices = 30;  // of one group of clients; a band reply lists 100, so one band shows a whole board
const std::string kPrefix = "/Brackenfold/Pulpwing/";

// What the clients were told, per device: the best score posted at all (a post whose reply was lost may
// have committed) and the best answered "Done".
class Ledger {
 public:
  void Posting(const std::string& device, int score) {
    std::lock_guard lock(mutex_);
    posted_[device] = std::max(posted_[device], score);
  }
  void Done(const std::string& device, int score) {
    std::lock_guard lock(mutex_);
    done_[device] = std::max(done_[device], score);
    ++doneCount_;
  }
  int DoneCount() const {
    std::lock_guard lock(mutex_);
    return doneCount_;
  }
  std::map<std::string, int> Posted() const {
    std::lock_guard lock(mutex_);
    return posted_;
  }
  std::map<std::string, int> BestDone() const {
    std::lock_guard lock(mutex_);
    return done_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int> posted_, done_;
  int doneCount_ = 0;
};

// The devices a group of clients shares, named `prefix` and a number.
std::vector<std::string> Devices(const std::string& prefix) {
  std::vector<std::string> devices;
  for (int i = 0; i < kDevices; ++i) devices.push_back(prefix + std::to_string(i));
  return devices;
}

// Posts random scores for `devices` over one keep-alive connection until `stop`, `posts` posts were sent,
// or the connection is gone (its server killed).
void Post(std::uint16_t port, unsigned seed, const std::string& name, const std::vector<std::string>& devices,
          const std::atomic<bool>& stop, Ledger& ledger, int posts) {
  std::mt19937 random(seed);
  try {
    HttpConnection connection(port);
    for (int i = 0; i < posts && !stop; ++i) {
      const std::string& device = devices[random() % devices.size()];
      const int score = 1 + static_cast<int>(random() % 1000);
      ledger.Posting(device, score);
      const std::optional<HttpReply> reply = connection.Post(kPrefix + "PostScore.php", ScoreForm(device, name, score));
      if (!reply) return;
      if (reply->body == "Done") ledger.Done(device, score);
    }
  } catch (const std::runtime_error&) {
    // the server was killed before the connection was made
  }
}

// `perServer` client threads for each server, all posting for the same devices at once until `Stop`.
class Posters {
 public:
  Posters(const std::vector<std::uint16_t>& ports, int perServer, const std::string& devicePrefix, Ledger& ledger,
          int posts = 1'000'000)
      : devices_(Devices(devicePrefix)) {
    for (std::size_t s = 0; s < ports.size(); ++s) {
      for (int t = 0; t < perServer; ++t) {
        threads_.emplace_back(Post, ports[s], nextSeed_++, "S" + std::to_string(s), std::cref(devices_),
                              std::cref(stop_), std::ref(ledger), posts);
      }
    }
  }
  ~Posters() { Stop(); }
  void Stop() {
    stop_ = true;
    Finish();
  }
  // Until each client has sent its posts.
  void Finish() {
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

 private:
  static inline unsigned nextSeed_ = 1;  // each client its own sequence of posts
  const std::vector<std::string> devices_;
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> threads_;
};

// What one server shows of the whole board: the band of every player, then each device's own reply.
std::string ServerView(std::uint16_t port, const std::vector<std::string>& devices) {
  HttpConnection connection(port);
  std::optional<HttpReply> band = connection.Post(kPrefix + "GetScore.php", "limit=100");
  std::string view = band ? band->body : "(no reply)";
  for (const std::string& device : devices) {
    const std::optional<HttpReply> mine = connection.Post(kPrefix + "GetMyScore.php", Form({{"idDevice", device}}));
    view += "\n" + device + ": " + (mine ? mine->body : "(no reply)");
  }
  return view;
}

// The same view of a board built from the database.
std::string DatabaseView(const std::string& url, const std::vector<std::string>& devices) {
  PostgresStore store(url);
  Board board(PhotoNamer(store.PhotoNameSecret()));
  board.Load(store.LoadBoard());
  std::string view = *board.BandReply(BandQuery{100, 0, std::nullopt});
  for (const std::string& device : devices) view += "\n" + device + ": " + board.MyScoreReply(device);
  return view;
}

class ScaleOutTest : public ::testing::Test {
 protected:
  void StartServer(int i, const std::string& url) {
    servers_[i] = std::make_unique<ServerProcess>(dirs_[i].Path(), "off", std::vector<std::string>{"--database", url});
  }
  std::vector<std::uint16_t> Ports() const {
    std::vector<std::uint16_t> ports;
    for (const auto& server : servers_) ports.push_back(server->Port());
    return ports;
  }
  // Waits until every server shows the database's board, then compares each with it.
  void ExpectBoardsMatchDatabase(const std::string& url, const std::vector<std::string>& devices) {
    const std::string expected = DatabaseView(url, devices);
    static_cast<void>(WaitUntil([&] {
      for (const auto& server : servers_) {
        if (ServerView(server->Port(), devices) != expected) return false;
      }
      return true;
    }));
    for (int i = 0; i < kServers; ++i) {
      EXPECT_EQ(ServerView(servers_[i]->Port(), devices), expected) << "server " << i << "\n" << servers_[i]->Output();
    }
  }

  TemporaryDirectory dirs_[kServers];
  std::unique_ptr<ServerProcess> servers_[kServers];
};

// Whether the database holds each record answered "Done", at least as high, and no score never posted.
void ExpectEveryDoneStored(const std::string& url, const Ledger& ledger) {
  PostgresConnection database(url, DescribePostgresUrl(url));
  const PgResult rows = database.Execute("SELECT device, score FROM score_records");
  std::map<std::string, int> stored;
  for (int row = 0; row < rows.Rows(); ++row) stored[rows.Text(row, 0)] = static_cast<int>(rows.Int(row, 1));
  const std::map<std::string, int> posted = ledger.Posted();
  for (const auto& [device, score] : ledger.BestDone()) {
    ASSERT_TRUE(stored.contains(device)) << device << " was answered \"Done\" and is gone";
    EXPECT_GE(stored[device], score) << device;
    EXPECT_LE(stored[device], posted.at(device)) << device << " holds a score never posted";
  }
}

// The processes killed at once in one round, while every server takes posts.
struct Kill {
  std::vector<int> servers;
  bool database = false;
};

TEST_F(ScaleOutTest, EveryDoneOfServersPostingAtOnceOutlivesKillsOfAServerAndOfTheDatabase) {
  if (const std::string reason = PostgresCluster::SkipReason(); !reason.empty()) ORCHARD_SKIP_OR_FAIL_IN_CI(reason);
  PostgresCluster cluster;
  for (int i = 0; i < kServers; ++i) StartServer(i, cluster.Url());
  const Kill rounds[] = {{{0}, false}, {{}, true}, {{1, 2}, true}};
  std::vector<std::string> devices;
  for (std::size_t round = 0; round < std::size(rounds); ++round) {
    // Devices of the round's own, so that no later post hides a lost one.
    const std::string prefix = "r" + std::to_string(round) + "d";
    Ledger ledger;
    Posters posters(Ports(), 2, prefix, ledger);
    ASSERT_TRUE(WaitUntil([&] { return ledger.DoneCount() >= 100; })) << "the posts stalled";
    const Kill& kill = rounds[round];
    if (kill.database) cluster.Kill();
    for (const int i : kill.servers) EXPECT_TRUE(WIFSIGNALED(servers_[i]->Signal(SIGKILL)));
    posters.Stop();
    if (kill.database) cluster.Start();
    for (const int i : kill.servers) StartServer(i, cluster.Url());
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectEveryDoneStored(cluster.Url(), ledger);
    // Every server takes posts again: those that lived through the database's death have reconnected.
    for (int i = 0; i < kServers; ++i) {
      const std::string device = "probe" + std::to_string(i);
      EXPECT_TRUE(WaitUntil([&] {
        try {
          return PostOnce(servers_[i]->Port(), kPrefix + "PostScore.php", ScoreForm(device, "P", 1)).body == "Done";
        } catch (const std::runtime_error&) {
          return false;  // a connection closed without a reply: asked again
        }
      })) << "server " << i << " takes no posts after the kill\n" << servers_[i]->Output();
    }
    const std::vector<std::string> roundDevices = Devices(prefix);
    devices.insert(devices.end(), roundDevices.begin(), roundDevices.end());
  }
  // The servers that lived through the database's death follow the others again, as the restarted ones do.
  for (const char* probe : {"probe0", "probe1", "probe2"}) devices.push_back(probe);
  ExpectBoardsMatchDatabase(cluster.Url(), devices);
}

TEST_F(ScaleOutTest, BoardsOfServersPostingAtOnceComeToEqualTheDatabasesWithOperatorChangesThroughOthers) {
  const std::optional<std::string> url = FreshPostgresDatabaseUrl();
  if (!url) ORCHARD_SKIP_OR_FAIL_IN_CI(PostgresSkipReason());
  for (int i = 0; i < kServers; ++i) StartServer(i, *url);
  ASSERT_EQ(PostOnce(servers_[0]->Port(), kPrefix + "PostScore.php", ScoreForm("gone", "G", 500)).body, "Done");
  ASSERT_EQ(PostOnce(servers_[0]->Port(), kPrefix + "PostScore.php", ScoreForm("rude", "Rude", 400)).body, "Done");
  Ledger ledger;
  {
    Posters posters(Ports(), 2, "d", ledger, 150);
    ASSERT_TRUE(WaitUntil([&] { return ledger.DoneCount() >= 200; }));
    // Operator commands sent to other processes than the one that took the posts, amid the load.
    auto command = [&](const char* name, const char* device, int server) {
      return ServerProcess::Run({name, device, "--data-dir", dirs_[server].Path().string(), "--port",
                                 std::to_string(servers_[server]->Port()), "--database", *url});
    };
    EXPECT_EQ(command("reset-name", "rude", 1), 0);
    EXPECT_EQ(command("remove-player", "gone", 2), 0);
    ASSERT_EQ(PostOnce(servers_[2]->Port(), kPrefix + "PostScore.php", ScoreForm("rude", "Rude again", 900)).body,
              "Done");
    posters.Finish();
  }
  EXPECT_EQ(ledger.DoneCount(), kServers * 2 * 150) << "no post refused";
  std::vector<std::string> devices = Devices("d");
  devices.insert(devices.end(), {"gone", "rude"});
  const std::string database = DatabaseView(*url, devices);
  EXPECT_NE(database.find("\ngone: null"), std::string::npos) << database;
  EXPECT_NE(database.find(";NoName;900;"), std::string::npos) << "the name stays locked\n" << database;
  ExpectBoardsMatchDatabase(*url, devices);
}

}  // namespace
}  // namespace orchard::server::testing
