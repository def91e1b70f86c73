// The HTTP front's limits, driven with raw bytes on loopback.
#include <gtest/gtest.h>

#include <thread>

#include "server/tests/server_fixture.hpp"
#include "testing/wait_until.hpp"

namespace orchard::server::testing {
namespace {

// Pushes a running server past its limits on size, time, connections and request rate, and checks
// the refusal and, where it matters, that the connection is closed. Both fixtures stop ServerTest
// from starting the server, because the limits have to be in the settings before StartServer is
// called. HttpLimitsTest does this once in SetUp, with short timeouts and a small connection cap.
// RateLimitTest leaves it to each test, which must call StartWithProxy before its first request.
class HttpLimitsTest : public ServerTest {
 protected:
  // GoogleTest runs the constructor before SetUp, so the flag is already cleared when
  // ServerTest::SetUp runs.
  HttpLimitsTest() { startInSetUp_ = false; }
  void SetUp() override {
    ServerTest::SetUp();
    ServerSettings settings = DefaultSettings();
    // One second keeps the tests that wait for a timeout short, yet leaves ample time for a normal
    // loopback request.
    settings.http.headerTimeout = std::chrono::milliseconds(1000);
    settings.http.idleTimeout = std::chrono::milliseconds(1000);
    // ConnectionsPerAddressAreCapped opens exactly this many connections before the one to be
    // refused; change both together.
    settings.http.maxConnectionsPerAddress = 4;
    StartServer(settings);
  }
  // Sends `request` on a fresh connection; the reply and whether the server then closed the connection.
  std::pair<HttpReply, bool> Exchange(const std::string& request) {
    HttpConnection connection(port_);
    connection.SendRaw(request);
    std::optional<HttpReply> reply = connection.ReadReply();
    // Without a reply the caller gets a default HttpReply and `true`, so the closed check passes
    // and the status check has to catch it.
    if (!reply) return {HttpReply{}, true};
    return {*reply, connection.ServerClosed()};
  }
};

// There is no field for a body: the loop expects an empty one for every refusal.
struct Refused {
  const char* what;
  std::string request;
  int status;
};

// Host and the form Content-Type are always sent, so that a case fails for its own limit and not
// for a missing header. Each entry in `headers` brings its own CRLF; the blank line is added here.
std::string PostHead(const std::string& path, const std::string& headers) {
  return "POST /Brackenfold/Pulpwing/" + path +
         " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" + headers + "\r\n";
}

TEST_P(HttpLimitsTest, RequestsOverALimitAreRefusedAndTheConnectionClosed) {
  std::string manyHeaders;
  // Seventy short fields come to 690 bytes, far below 8 KiB, so the 431 is for their number and
  // not their size.
  for (int i = 0; i < 70; ++i) manyHeaders += "X-H" + std::to_string(i) + ": v\r\n";
  // The size cases sit one byte past the limit: 4097 is 4 * 1024 + 1, 614401 is 600 * 1024 + 1,
  // and the chunk size 1001 is hex for 4097. Eighteen hex digits make 72 bits, more than a 64-bit
  // size can hold.
  const std::vector<Refused> cases = {
      {"Content-Length with Transfer-Encoding",
       PostHead("GetScore.php", "Content-Length: 7\r\nTransfer-Encoding: chunked\r\n") + "limit=1", 400},
      {"two different Content-Lengths", PostHead("GetScore.php", "Content-Length: 7\r\nContent-Length: 8\r\n"), 400},
      {"a Transfer-Encoding other than chunked", PostHead("GetScore.php", "Transfer-Encoding: gzip\r\n"), 501},
      {"a compressed body", PostHead("GetScore.php", "Content-Encoding: gzip\r\nContent-Length: 7\r\n") + "limit=1",
       415},
      // The body is never sent: the refusal comes from the header alone.
      {"a form body over 4 KiB", PostHead("PostScore.php", "Content-Length: 4097\r\n"), 413},
      {"an upload over 600 KiB", PostHead("UpAvatar.php", "Content-Length: 614401\r\n"), 413},
      {"a chunked form body over 4 KiB",
       PostHead("GetScore.php", "Transfer-Encoding: chunked\r\n") + "1001\r\n" + std::string(4097, 'a') + "\r\n0\r\n\r\n",
       413},
      {"a chunk size that is not hex",
       PostHead("GetScore.php", "Transfer-Encoding: chunked\r\n") + "zz\r\nlimit=0\r\n0\r\n\r\n", 400},
      {"a chunk size of 18 hex digits",
       PostHead("GetScore.php", "Transfer-Encoding: chunked\r\n") + "ffffffffffffffffff\r\nlimit=0\r\n0\r\n\r\n", 400},
      {"a header over 8 KiB", PostHead("GetScore.php", "X-Big: " + std::string(9000, 'a') + "\r\n"), 431},
      {"too many header fields", PostHead("GetScore.php", manyHeaders + "Content-Length: 0\r\n"), 431},
      {"a target over 2 KiB", "GET /" + std::string(3000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {"not HTTP", "HELLO\r\n\r\n", 400},
  };
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.what);
    const auto [reply, closed] = Exchange(refused.request);
    EXPECT_EQ(reply.status, refused.status);
    EXPECT_EQ(reply.body, "");
    // The rest of a refused request may still be unread or have no clear end, so the connection
    // cannot be used for another one.
    EXPECT_TRUE(closed);
  }
}

TEST_P(HttpLimitsTest, AtTheBodyLimitThePostIsRead) {
  // 4096 bytes exactly: the limit itself passes (the form is then refused for its content, not its size).
  const std::string body = "limit=1&pad=" + std::string(4096 - 12, 'a');
  // The prefix has 12 characters, so 4084 of padding fill the body to 4096. Content refusals still
  // answer 200 with "null", whereas a size refusal would be 413 with an empty body.
  const HttpReply reply = PostOnce(port_, Path("GetScore.php"), body);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "null");
}

TEST_P(HttpLimitsTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  HttpConnection connection(port_);
  EXPECT_EQ(connection.Post(Path("PostScore.php"), ScoreForm("dev", "N", 3))->body, "Done");
  EXPECT_EQ(connection.Post(Path("GetMyScore.php"), "idDevice=dev")->body, "1;N;3;1;1");
  // No photo was uploaded for dev. Unlike the refusals above, a 404 leaves the connection open, as
  // the next post shows.
  EXPECT_EQ(connection.Get(Path("avatars/dev.jpg"))->status, 404);
  EXPECT_EQ(connection.Post(Path("GetScore.php"), "limit=0")->body, "null");
}

TEST_P(HttpLimitsTest, ExpectContinueIsAnsweredBeforeTheBody) {
  HttpConnection connection(port_);
  connection.SendRaw(PostHead("GetScore.php", "Content-Length: 7\r\nExpect: 100-continue\r\n"));
  // HTTP lets a client send the body without waiting for the interim reply, and this one does. The
  // "null" checked next belongs to the final reply, since a 100 has no body.
  connection.SendRaw("limit=0");
  EXPECT_EQ(connection.ReadReply()->body, "null");
}

TEST_P(HttpLimitsTest, SlowAndIdleConnectionsAreClosed) {
  HttpConnection slowHeader(port_);
  // The header stops inside the Host line and never ends, so it is headerTimeout that has to close
  // this connection.
  slowHeader.SendRaw("POST /Brackenfold/Pulpwing/GetScore.php HTTP/1.1\r\nHost:");
  EXPECT_TRUE(slowHeader.ServerClosed());
  HttpConnection idle(port_);
  // A complete request comes first, so the wait that follows falls under idleTimeout instead.
  EXPECT_EQ(idle.Post(Path("GetScore.php"), "limit=0")->body, "null");
  EXPECT_TRUE(idle.ServerClosed());
}

TEST_P(HttpLimitsTest, ConnectionsPerAddressAreCapped) {
  // Holding the connections here keeps them open and counted; pop_back later destroys one, which
  // closes it.
  std::vector<std::unique_ptr<HttpConnection>> open;
  for (int i = 0; i < 4; ++i) {
    open.push_back(std::make_unique<HttpConnection>(port_));
    ASSERT_EQ(open.back()->Post(Path("GetScore.php"), "limit=0")->status, 200);  // each is counted by now
  }
  HttpConnection extra(port_);
  // Nothing was sent on this connection: the 503 comes for connecting, before any request.
  std::optional<HttpReply> refused = extra.ReadReply();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_TRUE(extra.ServerClosed());
  open.pop_back();
  // The count goes down as connections close; wait for the server to see the close by retrying.
  EXPECT_TRUE(orchard::testing::WaitUntil([&] {
    // Each try uses a new connection that closes when the lambda returns, so refused tries do not
    // pile up against the cap.
    HttpConnection again(port_);
    const std::optional<HttpReply> reply = again.Post(Path("GetScore.php"), "limit=0");
    return reply && reply->status == 200;
  })) << "a closed connection was never released from the count";
}

class RateLimitTest : public ServerTest {
 protected:
  RateLimitTest() { startInSetUp_ = false; }
  void StartWithProxy(bool trusted) {
    ServerSettings settings = DefaultSettings();
    // One request is regained per 1000 seconds, so only the burst counts: two requests pass and
    // the third gets 429.
    settings.http.ratePerSecond = 0.001;  // no refill within a test
    settings.http.rateBurst = 2;
    if (trusted) settings.http.trustedProxies = {"127.0.0.1"};
    StartServer(settings);
  }
  int StatusFor(const std::string& forwardedFor) {
    return PostOnce(port_, Path("GetScore.php"), "limit=0", "application/x-www-form-urlencoded",
                    "X-Forwarded-For: " + forwardedFor + "\r\n")
        .status;
  }
};

TEST_P(RateLimitTest, ForwardedForFromAnUntrustedPeerIsIgnored) {
  StartWithProxy(false);
  EXPECT_EQ(StatusFor("10.0.0.1"), 200);
  EXPECT_EQ(StatusFor("10.0.0.2"), 200);
  const HttpReply third = PostOnce(port_, Path("GetScore.php"), "limit=0", "application/x-www-form-urlencoded",
                                   "X-Forwarded-For: 10.0.0.3\r\n");
  EXPECT_EQ(third.status, 429);
  EXPECT_EQ(third.body, "");
  EXPECT_EQ(third.Header("retry-after"), "1");
  EXPECT_EQ(third.Header("access-control-allow-origin"), "*");  // a page on another origin may read it
}

TEST_P(RateLimitTest, BehindATrustedProxyEachPlayerHasABucket) {
  StartWithProxy(true);
  EXPECT_EQ(StatusFor("10.0.0.1"), 200);
  EXPECT_EQ(StatusFor("10.0.0.1"), 200);
  EXPECT_EQ(StatusFor("10.0.0.1"), 429);
  EXPECT_EQ(StatusFor("10.0.0.2"), 200);
  // A client cannot pick its own bucket by prepending addresses: the proxy's entry (last) counts.
  EXPECT_EQ(StatusFor("10.0.0.9, 10.0.0.1"), 429);
}

// One IPv6 host is given a /64: rotating through its addresses draws on one bucket.
TEST_P(RateLimitTest, IPv6ClientsShareABucketPer64) {
  StartWithProxy(true);
  // The first four groups make up the 64 bits. The first three addresses share 2001:db8:0:7, so
  // the third is over the burst of two; the last has 8 as its fourth group and gets a new bucket.
  EXPECT_EQ(StatusFor("2001:db8:0:7::1"), 200);
  EXPECT_EQ(StatusFor("2001:db8:0:7:ffff::2"), 200);
  EXPECT_EQ(StatusFor("2001:db8:0:7::3"), 429);
  EXPECT_EQ(StatusFor("2001:db8:0:8::1"), 200);
}

// Both suites run on one store, as the front's limits do not depend on where scores are kept.
const StoreCase kSqliteOnly = TestStores().front();
INSTANTIATE_TEST_SUITE_P(Sqlite, HttpLimitsTest, ::testing::Values(kSqliteOnly),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Sqlite, RateLimitTest, ::testing::Values(kSqliteOnly),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
