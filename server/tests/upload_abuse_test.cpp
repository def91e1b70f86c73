// Photo uploads while one client sends pictures that are costly to check: the others are not held up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "server/tests/server_fixture.hpp"
#include "testing/wait_until.hpp"

namespace orchard::server::testing {
namespace {

class UploadAbuseTest : public ServerTest {
 protected:
  UploadAbuseTest() { startInSetUp_ = false; }
};

// An abuser behind the proxy queues four costly pictures (their scan limit lifted, so each takes seconds);
// an honest player's small photo, sent after them, is checked right after the abuser's first.
TEST_P(UploadAbuseTest, AnHonestUploadIsServedBeforeTheAbusersQueuedFiles) {
  ServerSettings settings = DefaultSettings();
  settings.http.trustedProxies = {"127.0.0.1"};
  settings.uploads.threads = 1;
  settings.service.photoLimits.maxScans = 1'000'000;
  settings.service.photoLimits.maxDecodeCpu = std::chrono::seconds(3600);
  StartServer(settings);

  std::mutex mutex;
  std::vector<std::string> answered;
  auto upload = [&](const std::string& who, const std::string& device, const std::string& jpeg) {
    const auto [body, type] = UploadBody("fileUpload", device + ".jpg", jpeg);
    const HttpReply reply = PostOnce(port_, Path("UpAvatar.php"), body, type, "X-Forwarded-For: " + who + "\r\n");
    std::lock_guard lock(mutex);
    answered.push_back(device + " " + std::to_string(reply.status));
  };
  const std::string costly = CostlyJpeg(3000);
  // Each upload is sent once the one before it is in the queue, so the first is the one being checked
  // when the others arrive, however slowly this machine runs.
  const auto waitFor = [&](std::size_t queued, std::size_t running) {
    ASSERT_TRUE(orchard::testing::WaitUntil([&] {
      const UploadQueue::Load load = server_->PhotoChecks().Now();
      return load.queued == queued && load.running == running;
    }, std::chrono::minutes(1))) << "the photo queue never held " << queued << " waiting and " << running << " running";
  };
  std::vector<std::thread> clients;
  for (std::size_t i = 1; i <= 4; ++i) {
    clients.emplace_back(upload, "198.51.100.7", "abuse" + std::to_string(i), costly);
    waitFor(i - 1, 1);
  }
  clients.emplace_back(upload, "203.0.113.5", "honest", TestJpeg());
  EXPECT_TRUE(orchard::testing::WaitUntil([&] {
    std::lock_guard lock(mutex);
    return answered.size() >= 2;
  }, std::chrono::minutes(2)));
  StopServer();  // refuses the abuser's queued files at once
  for (std::thread& client : clients) client.join();
  ASSERT_EQ(answered.size(), 5u);
  // The honest photo is checked as soon as the abuser's first is done; the two replies may reach their
  // clients in either order.
  std::sort(answered.begin(), answered.begin() + 2);
  EXPECT_EQ(answered[0], "abuse1 200");
  EXPECT_EQ(answered[1], "honest 200");
  for (std::size_t i = 2; i < answered.size(); ++i) EXPECT_EQ(answered[i].substr(answered[i].size() - 3), "503");
}

// One IPv6 host rotating through its /64 has one share of the queue; a refusal for a full queue says when
// to try again.
TEST_P(UploadAbuseTest, AnIPv6HostHasOneShareAndAFullQueueSaysWhenToRetry) {
  ServerSettings settings = DefaultSettings();
  settings.http.trustedProxies = {"127.0.0.1"};
  settings.uploads.threads = 1;
  settings.uploads.maxQueued = 2;
  settings.uploads.maxQueuedPerAddress = 1;
  settings.service.photoLimits.maxScans = 1'000'000;
  settings.service.photoLimits.maxDecodeCpu = std::chrono::seconds(3600);
  StartServer(settings);
  const std::string costly = CostlyJpeg(3000);
  auto upload = [&](const std::string& who, const std::string& jpeg) {
    const auto [body, type] = UploadBody("fileUpload", "p.jpg", jpeg);
    return PostOnce(port_, Path("UpAvatar.php"), body, type, "X-Forwarded-For: " + who + "\r\n");
  };
  const auto waitFor = [&](std::size_t queued) {
    for (int wait = 0; wait < 60'000; ++wait) {
      const UploadQueue::Load load = server_->PhotoChecks().Now();
      if (load.queued == queued && load.running == 1) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the photo queue never held " << queued << " waiting";
  };
  std::vector<std::thread> held;
  held.emplace_back(upload, "2001:db8:0:7::1", costly);
  waitFor(0);
  held.emplace_back(upload, "2001:db8:0:7::2", costly);
  waitFor(1);
  const HttpReply sameHost = upload("2001:db8:0:7::3", TestJpeg());
  held.emplace_back(upload, "2001:db8:0:8::1", costly);
  waitFor(2);
  const HttpReply queueFull = upload("198.51.100.9", TestJpeg());
  StopServer();
  for (std::thread& client : held) client.join();
  for (const HttpReply& refused : {sameHost, queueFull}) {
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.Header("retry-after"), "1");
  }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, UploadAbuseTest, ::testing::Values(TestStores().front()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
