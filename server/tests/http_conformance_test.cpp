// HTTP as proxies and browsers expect it, driven with raw bytes on loopback: malformed framing is refused
// at once, well-formed forms a server must take are served, and refusals a page may read say so.
#include <gtest/gtest.h>

#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

// Sends hand-written request bytes over loopback to the server that ServerTest starts, and
// compares the status, body or a header of the reply. Two tests walk a table of Case entries in
// the same way: new connection, raw bytes, one reply. The test between them uploads a photo and
// then compares HEAD with GET on one shared connection. Nothing here depends on how scores are
// stored, so the suite runs on the first of TestStores() alone.
class HttpConformanceTest : public ServerTest {};

// Each entry in `headers` must end with its own CRLF, because only the blank line that closes the
// header is added after it. Host is left to the caller, so that a case can omit it or send it
// twice. The body is appended by the caller too.
std::string GetScoreHead(const std::string& version, const std::string& headers) {
  return "POST /Brackenfold/Pulpwing/GetScore.php HTTP/" + version +
         "\r\nContent-Type: application/x-www-form-urlencoded\r\n" + headers + "\r\n";
}

struct Case {
  const char* what;
  std::string request;
  int status;
  // The table of the front's refusals uses this field for the expected Access-Control-Allow-Origin
  // value instead, so "*" there is a header and not a body.
  std::string body;  // the reply's body when served
};

TEST_P(HttpConformanceTest, MalformedFramingIsRefusedAndWhatServersMustTakeIsServed) {
  const std::string chunked = "Host: x\r\nTransfer-Encoding: chunked\r\n";
  // Served posts carry limit=0, seven bytes, and get "null". The CRLF chunked case splits it into
  // "lim" (3) and "it=0" (4), so "null" there also shows that the chunks were joined.
  const std::vector<Case> cases = {
      {"HTTP/1.1 without Host", GetScoreHead("1.1", "Content-Length: 7\r\n") + "limit=0", 400, ""},
      {"two Host headers", GetScoreHead("1.1", "Host: a\r\nHost: b\r\nContent-Length: 7\r\n") + "limit=0", 400, ""},
      {"HTTP/1.0 without Host", GetScoreHead("1.0", "Content-Length: 7\r\n") + "limit=0", 200, "null"},
      {"a folded header line", GetScoreHead("1.1", "Host: x\r\nX-Note: a\r\n b\r\nContent-Length: 7\r\n") + "limit=0",
       400, ""},
      {"Transfer-Encoding on HTTP/1.0",
       GetScoreHead("1.0", "Transfer-Encoding: chunked\r\n") + "7\r\nlimit=0\r\n0\r\n\r\n", 400, ""},
      // Answered at once, not when the body timeout ends the wait for a CR that never comes.
      {"chunk lines ending in a bare LF", GetScoreHead("1.1", chunked) + "7\nlimit=0\n0\n\n", 400, ""},
      {"a later chunk line ending in a bare LF", GetScoreHead("1.1", chunked) + "3\r\nlim\r\n4\nit=0\r\n0\r\n\r\n",
       400, ""},
      {"a chunk line that never ends", GetScoreHead("1.1", chunked) + "7;" + std::string(9000, 'x'), 400, ""},
      {"chunk lines ending in CRLF", GetScoreHead("1.1", chunked) + "3\r\nlim\r\n4\r\nit=0\r\n0\r\n\r\n", 200, "null"},
      {"an absolute-form target",
       "POST http://scores.example/Brackenfold/Pulpwing/GetScore.php HTTP/1.1\r\nHost: scores.example\r\n"
       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\nlimit=0",
       200, "null"},
      {"an absolute-form target of the root", "GET https://scores.example HTTP/1.1\r\nHost: scores.example\r\n\r\n",
       404, ""},
      {"HEAD of /healthz", "HEAD /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 200, ""},
      {"two admin tokens",
       "POST /admin/reset-name HTTP/1.1\r\nHost: x\r\nX-Orchard-Admin-Token: a\r\nX-Orchard-Admin-Token: b\r\n"
       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 10\r\n\r\nidDevice=x",
       400, ""},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    // A connection for each case keeps unread bytes of a refused request from being taken for the
    // start of the next.
    HttpConnection connection(port_);
    connection.SendRaw(one.request);
    // A HEAD reply may announce a Content-Length with no body after it, so the reader has to be
    // told not to wait for those bytes.
    const std::optional<HttpReply> reply = connection.ReadReply(one.request.substr(0, 4) == "HEAD");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, one.status);
    EXPECT_EQ(reply->body, one.body);
  }
}

TEST_P(HttpConformanceTest, HeadOfAPhotoAndOfHealthzHasTheHeadersOfItsGet) {
  const auto [body, type] = UploadBody("fileUpload", "head-1.jpg", TestJpeg());
  ASSERT_EQ(PostOnce(port_, Path("UpAvatar.php"), body, type).status, 200);
  for (const std::string& path : {Path("avatars/head-1.jpg"), std::string("/healthz")}) {
    SCOPED_TRACE(path);
    // GET, HEAD and the closing GET share this connection: stray body bytes after the HEAD reply
    // would spoil the reply read next.
    HttpConnection connection(port_);
    const std::optional<HttpReply> got = connection.Get(path);
    const std::optional<HttpReply> head = connection.Head(path);
    ASSERT_TRUE(got && head);
    EXPECT_EQ(head->status, 200);
    // The length is checked against the body GET delivered: for /healthz that is "ok\n", so HEAD
    // must say 3.
    EXPECT_EQ(head->Header("content-length"), std::to_string(got->body.size()));
    EXPECT_EQ(head->Header("content-type"), got->Header("content-type"));
    EXPECT_EQ(head->Header("etag"), got->Header("etag"));
    // The connection still lines up: a HEAD's reply carried no body.
    EXPECT_EQ(connection.Get("/healthz")->body, "ok\n");
  }
}

// A browser reads a refusal of the front (too large, too many, too fast) only when it may read the path's
// other replies.
TEST_P(HttpConformanceTest, TheFrontsRefusalsOnTheGamesPathsMayBeReadFromAnyOrigin) {
  // The 413 cases announce 9999 bytes and send none, so the answer has to come from the header
  // alone. The 431 cases carry a single field of 9000 characters.
  const std::vector<Case> cases = {
      {"413 on a game path", "POST " + Path("PostScore.php") + " HTTP/1.1\r\nHost: x\r\nContent-Length: 9999\r\n\r\n",
       413, "*"},
      {"431 on a game path", "GET " + Path("avatars/a.jpg") + " HTTP/1.1\r\nHost: x\r\nX-Big: " +
       std::string(9000, 'a') + "\r\n\r\n", 431, "*"},
      {"413 on an operator path", "POST /admin/reset-name HTTP/1.1\r\nHost: x\r\nContent-Length: 9999\r\n\r\n", 413,
       ""},
      {"431 on /healthz", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n", 431,
       ""},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    HttpConnection connection(port_);
    connection.SendRaw(one.request);
    const std::optional<HttpReply> reply = connection.ReadReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, one.status);
    EXPECT_EQ(reply->Header("access-control-allow-origin"), one.body);
  }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HttpConformanceTest, ::testing::Values(TestStores().front()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
