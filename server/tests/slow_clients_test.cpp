// Clients that send slowly or read nothing: a stop does not wait on them, what the server queues for each
// is bounded, a peer that never reads is reset, and the operator is told about the timeouts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <mutex>
#include <optional>
#include <thread>

#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

constexpr auto kNever = std::chrono::hours(1);

// The server's side of its connections on `port`, from the kernel's table: each one's send queue in bytes.
std::vector<std::size_t> ServerSendQueues(std::uint16_t port) {
  std::vector<std::size_t> queues;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queuesText;
    fields >> slot >> local >> remote >> state >> queuesText;
    const bool listening = state == "0A";
    if (listening || std::stoul(local.substr(local.find(':') + 1), nullptr, 16) != port) continue;
    queues.push_back(std::stoul(queuesText.substr(0, queuesText.find(':')), nullptr, 16));
  }
  return queues;
}

// A client socket with a small receive buffer that sends `bytes` and reads nothing until asked.
class NonReader {
 public:
  NonReader(std::uint16_t port, const std::string& bytes) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const int small = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const timeval bound{20, 0};  // a read that waits longer ends with EAGAIN
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("connect");
    ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  ~NonReader() { ::close(fd_); }
  // Reads until the connection ends; the errno it ended with (0 for an orderly close, EAGAIN when nothing
  // came for a while).
  int ReadToEnd() {
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got > 0) continue;
      return got == 0 ? 0 : errno;
    }
  }

 private:
  int fd_;
};

class SlowClientsTest : public ServerTest {
 protected:
  SlowClientsTest() { startInSetUp_ = false; }
  // Settings whose operator lines land in told_.
  ServerSettings TellingSettings() {
    ServerSettings settings = DefaultSettings();
    settings.http.tellOperator = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      told_.push_back(line);
    };
    return settings;
  }
  // Waits (bounded) for the operator to have been told something; what it was told.
  std::vector<std::string> Told() {
    for (int wait = 0; wait < 20'000; ++wait) {
      {
        std::lock_guard lock(mutex_);
        if (!told_.empty()) return told_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
  }

  // Stops the server on another thread; true when the stop ended within a bound far under the timeouts.
  bool StopsPromptly() {
    auto stopped = std::async(std::launch::async, [this] { StopServer(); });
    return stopped.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }

  std::mutex mutex_;
  std::vector<std::string> told_;

  std::string PhotoRequests(int count) {
    std::string requests;
    for (int i = 0; i < count; ++i) requests += "GET " + Path("avatars/slow-1.jpg") + " HTTP/1.1\r\nHost: x\r\n\r\n";
    return requests;
  }
  void UploadPhoto() {
    const auto [body, type] = UploadBody("fileUpload", "slow-1.jpg", TestJpeg(512, 512));
    ASSERT_EQ(PostOnce(port_, Path("UpAvatar.php"), body, type).status, 200);
  }
};

// A half-sent body, a half-sent header and an idle connection, with timeouts that would hold a stop for an
// hour: the stop closes all three at once.
TEST_P(SlowClientsTest, AStopClosesConnectionsThatAreNotMidReplyAtOnce) {
  ServerSettings settings = DefaultSettings();
  settings.http.headerTimeout = settings.http.bodyTimeout = settings.http.idleTimeout = kNever;
  StartServer(settings);
  HttpConnection halfBody(port_);
  halfBody.SendRaw("POST " + Path("PostScore.php") +
                   " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                   "Content-Length: 100\r\n\r\nidDevice=half");
  HttpConnection halfHeader(port_);
  halfHeader.SendRaw("POST " + Path("PostScore.php") + " HTTP/1.1\r\nHost: x\r\n");
  HttpConnection idle(port_);
  ASSERT_EQ(idle.Get("/healthz")->status, 200);
  ASSERT_TRUE(StopsPromptly());
  EXPECT_TRUE(halfBody.ServerClosed());
  EXPECT_TRUE(halfHeader.ServerClosed());
  EXPECT_TRUE(idle.ServerClosed());
}

// A reply in flight to a client that reads nothing gets a short grace, not the body timeout.
TEST_P(SlowClientsTest, AStopGivesAReplyInFlightOnlyAShortGrace) {
  ServerSettings settings = DefaultSettings();
  settings.http.bodyTimeout = kNever;
  settings.http.sendBufferBytes = 16 * 1024;
  StartServer(settings);
  UploadPhoto();
  NonReader reader(port_, PhotoRequests(50));
  // Mid-reply: the server's send queue for it is full.
  for (int wait = 0; wait < 20'000; ++wait) {
    const std::vector<std::size_t> queues = ServerSendQueues(port_);
    if (!queues.empty() && queues.front() > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(StopsPromptly());
}

// A handful of clients pipeline photo requests and read nothing: each keeps at most the send bound queued
// in the kernel, and is reset once the body timeout passes, so that nothing stays queued for it.
TEST_P(SlowClientsTest, APeerThatReadsNothingHoldsABoundedQueueAndIsReset) {
  constexpr std::size_t kSendBound = 16 * 1024;
  ServerSettings settings = DefaultSettings();
  settings.http.sendBufferBytes = kSendBound;
  settings.http.bodyTimeout = std::chrono::milliseconds(500);
  StartServer(settings);
  UploadPhoto();
  std::vector<std::unique_ptr<NonReader>> readers;
  for (int i = 0; i < 4; ++i) readers.push_back(std::make_unique<NonReader>(port_, PhotoRequests(50)));
  std::size_t largest = 0;
  bool allGone = false;
  for (int wait = 0; wait < 20'000 && !allGone; ++wait) {
    const std::vector<std::size_t> queues = ServerSendQueues(port_);
    for (std::size_t queue : queues) largest = std::max(largest, queue);
    allGone = queues.empty();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(allGone) << "connections that read nothing are still queued for";
  // The kernel counts the bound twice, for its own bookkeeping beside the bytes.
  EXPECT_LE(largest, 2 * kSendBound);
  EXPECT_GT(largest, 0u);
  for (auto& reader : readers) EXPECT_EQ(reader->ReadToEnd(), ECONNRESET);
}

TEST_P(SlowClientsTest, TimeoutsAreToldToTheOperator) {
  ServerSettings settings = TellingSettings();
  settings.http.headerTimeout = std::chrono::milliseconds(200);
  StartServer(settings);
  HttpConnection slowHeader(port_);
  slowHeader.SendRaw("POST " + Path("GetScore.php") + " HTTP/1.1\r\nHost:");
  EXPECT_TRUE(slowHeader.ServerClosed());
  EXPECT_EQ(Told(), std::vector<std::string>{"orchard-score-server: connections timed out (a plain close): 1"});
}

// The descriptor limit of this process is lowered so that one descriptor is left: the client's socket
// takes it, and the server has none for the connection.
TEST_P(SlowClientsTest, RunningOutOfDescriptorsIsToldToTheOperator) {
  ServerSettings settings = TellingSettings();
  settings.http.maxConnections = 1;
  StartServer(settings);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = ::dup(0);
  ::close(lowestFree);
  rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(lowestFree) + 1;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::optional<HttpConnection> client;
  try {
    client.emplace(port_);
  } catch (const std::exception&) {
  }
  const std::vector<std::string> told = Told();
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(client);
  EXPECT_EQ(told, std::vector<std::string>{"orchard-score-server: connections not accepted: no file descriptor left: 1"});
  EXPECT_EQ(client->Get("/healthz")->status, 200) << "accepted once a descriptor is free";
}

TEST_P(SlowClientsTest, AtStartTheOperatorIsWarnedOfTooFewDescriptorsForTheConnections) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  ServerSettings settings = TellingSettings();
  settings.http.maxConnections = static_cast<std::size_t>(limit.rlim_cur);
  StartServer(settings);
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("warning: --max-connections " + std::to_string(limit.rlim_cur) +
                         " exceeds what the descriptor limit of " + std::to_string(limit.rlim_cur) + " allows"),
            std::string::npos)
      << told[0];
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SlowClientsTest, ::testing::Values(TestStores().front()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
