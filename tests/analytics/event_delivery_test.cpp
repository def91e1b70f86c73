// Delivery to the real score server on loopback: events recorded while the collector is down stay on disk
// (also across a restart of the game) and arrive once it is back, a batch resent with the same ids counts
// once, and a batch the collector refuses is dropped with a count instead of blocking the queue.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/analytics/event_delivery.hpp"
#include "platform/analytics/event_log.hpp"
#include "platform/analytics/event_queue.hpp"
#include "platform/analytics/http_event_sender.hpp"
#include "platform/net/curl_http_client.hpp"
#include "server/score_server.hpp"
#include "server/tests/server_fixture.hpp"
#include "testing/wait_until.hpp"

namespace orchard {
namespace {

using server::testing::TemporaryDirectory;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A loopback port nothing listens on (bound once, never connected, so it is free again at once).
std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

class EventDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { port_ = FreePort(); }
  void TearDown() override {
    if (server_) server_->Stop();
  }

  void StartCollector() {
    server::ServerSettings settings;
    settings.dataDir = serverDir_.Path();
    settings.http.port = port_;
    settings.http.workers = 2;
    settings.http.ratePerSecond = 0;
    settings.accessLog = "off";
    server_ = std::make_unique<server::ScoreServer>(settings, server::OpenStore, accessLog_);
    ASSERT_EQ(server_->Start(), port_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/Brackenfold/Pulpwing/events"; }
  std::unique_ptr<EventQueue> OpenQueue() {
    return std::make_unique<EventQueue>(gameDir_.Path() / "events-queue.sqlite", [this](const std::string& line) { logs_.push_back(line); });
  }
  // Polls the client and the delivery, as the game's frame does, until no batch is in flight after one was
  // started; false after 10 s.
  bool RunOneBatch(EventDelivery& delivery) {
    delivery.Poll(Now());
    return orchard::testing::WaitUntil([&] {
      if (!delivery.inFlight()) return true;
      client_.Poll();
      delivery.Poll(Now());
      return false;
    }, std::chrono::seconds(10));
  }
  std::int64_t RoundsStartedOnServer() {
    std::int64_t started = 0;
    for (const auto& day : server_->Events()->SummariseByDay()) started += day.roundsStarted;
    return started;
  }

  TemporaryDirectory gameDir_;
  TemporaryDirectory serverDir_;
  server::AccessLog accessLog_{nullptr};
  std::unique_ptr<server::ScoreServer> server_;
  std::uint16_t port_ = 0;
  std::vector<std::string> logs_;
  CurlHttpClient client_{nullptr};
};

TEST_F(EventDeliveryTest, EventsKeptWhileTheCollectorIsDownArriveOnceItIsBack) {
  // Three rounds are started with no collector running; the game quits and starts again; the collector comes up.
  {
    auto queue = OpenQueue();
    EventLog log({gameDir_.Path() / "events.jsonl", [] { return std::optional<std::int32_t>(2); }, {}, queue.get(), {}});
    for (int i = 0; i < 3; ++i) log.Record(kProgressionKind, "game", "start", std::nullopt);
    HttpEventSender sender(client_, Url());
    EventDelivery delivery(*queue, sender, "device-1", [this](const std::string& line) { logs_.push_back(line); });
    ASSERT_TRUE(RunOneBatch(delivery));
    EXPECT_EQ(queue->size(), 3u);
    EXPECT_GT(delivery.nextAttempt(), Now()) << "a failed send waits before the next try";
    ASSERT_FALSE(logs_.empty());
    EXPECT_NE(logs_.back().find("unreachable"), std::string::npos) << logs_.back();
  }

  StartCollector();
  auto queue = OpenQueue();
  ASSERT_EQ(queue->size(), 3u);
  const std::vector<EventRecord> sent = queue->Oldest(10);
  HttpEventSender sender(client_, Url());
  EventDelivery delivery(*queue, sender, "device-1", {});
  ASSERT_TRUE(RunOneBatch(delivery));
  EXPECT_EQ(queue->size(), 0u);
  EXPECT_EQ(RoundsStartedOnServer(), 3);

  // The reply was lost, say: the same events are sent again and count once.
  for (const EventRecord& event : sent) queue->Push(event);
  ASSERT_TRUE(RunOneBatch(delivery));
  EXPECT_EQ(queue->size(), 0u);
  EXPECT_EQ(RoundsStartedOnServer(), 3);
}

TEST_F(EventDeliveryTest, ABatchTheCollectorRefusesIsDroppedAndCountedSoTheRestStillGoes) {
  // A device id the server cannot accept: the batch can never be stored, so it must not block the queue.
  StartCollector();
  auto queue = OpenQueue();
  EventLog log({gameDir_.Path() / "events.jsonl", {}, {}, queue.get(), {}});
  log.Record(kAppEventKind, "game_start", std::nullopt, std::nullopt);
  HttpEventSender sender(client_, Url());
  EventDelivery delivery(*queue, sender, "not a device id", [this](const std::string& line) { logs_.push_back(line); });
  ASSERT_TRUE(RunOneBatch(delivery));
  EXPECT_EQ(queue->size(), 0u);
  EXPECT_EQ(delivery.refused(), 1);
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("refused a batch of 1 events (HTTP 400"), std::string::npos) << logs_[0];
}

}  // namespace
}  // namespace orchard
