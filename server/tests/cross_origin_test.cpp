// A game page on another origin than its score server: the browser's preflight is answered on the game's
// paths only, and the game's replies may be read from any origin; the other paths stay same-origin.

#include <gtest/gtest.h>

#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

class CrossOriginTest : public ServerTest {};

// Sends the three headers a browser's preflight carries on a connection of its own. The result is
// empty when the server closes without a reply, hence the ASSERT in the callers before the reply
// is used.
std::optional<HttpReply> Preflight(std::uint16_t port, const std::string& path) {
  HttpConnection connection(port);
  connection.SendRaw("OPTIONS " + path + " HTTP/1.1\r\nHost: localhost\r\nOrigin: https://games.example\r\n"
                     "Access-Control-Request-Method: POST\r\nAccess-Control-Request-Headers: content-type\r\n\r\n");
  return connection.ReadReply();
}

TEST_P(CrossOriginTest, ThePreflightIsAnsweredOnTheGamesPathsOnly) {
  // The answer depends on the path alone: "nobody.jpg" is no stored photo, yet its preflight
  // succeeds like the others.
  for (const std::string name : {"PostScore.php", "GetMyScore.php", "GetScore.php", "UpAvatar.php", "events",
                                 "avatars/nobody.jpg"}) {
    SCOPED_TRACE(name);
    const std::optional<HttpReply> reply = Preflight(port_, Path(name));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 204);
    EXPECT_EQ(reply->Header("access-control-allow-origin"), "*");
    EXPECT_EQ(reply->Header("access-control-allow-methods"), "GET, POST");
    EXPECT_EQ(reply->Header("access-control-allow-headers"), "Content-Type");
    EXPECT_EQ(reply->body, "");
  }
  // Nothing.php lies in the game's folder without being one of its paths, so matching the folder
  // alone would fail here.
  for (const std::string& path : {std::string("/healthz"), std::string("/admin/remove-player"), std::string("/"),
                                 std::string("/index.html"), Path("Nothing.php")}) {
    SCOPED_TRACE(path);
    const std::optional<HttpReply> reply = Preflight(port_, path);
    ASSERT_TRUE(reply);
    // The exact refusal is left open; what counts is that no 204 and no allow header let a foreign
    // page go on.
    EXPECT_NE(reply->status, 204);
    EXPECT_EQ(reply->Header("access-control-allow-origin"), "");
  }
}

TEST_P(CrossOriginTest, TheGamesRepliesMayBeReadFromAnyOriginRefusalsToo) {
  const std::string origin = "Origin: https://games.example\r\n";
  const HttpReply posted = PostOnce(port_, Path("PostScore.php"), "idDevice=cors-1&name=Ann&score=5&weapon=0&indexAvatar=1",
                                    "application/x-www-form-urlencoded", origin);
  EXPECT_EQ(posted.body, "Done");
  EXPECT_EQ(posted.Header("access-control-allow-origin"), "*");
  // A GET on a path that only takes posts. Without the header on the 405 as well, a browser would
  // hide the status from the page's script.
  const HttpReply refused = GetOnce(port_, Path("PostScore.php"), origin);
  EXPECT_EQ(refused.status, 405);
  EXPECT_EQ(refused.Header("access-control-allow-origin"), "*");
  // Sending an Origin must not be enough to get the header on an operator's path.
  EXPECT_EQ(GetOnce(port_, "/healthz", origin).Header("access-control-allow-origin"), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, CrossOriginTest, ::testing::ValuesIn(TestStores()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
