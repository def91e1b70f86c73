// CSV cells, client addresses behind proxies and their counting keys, the rate limiter's buckets, log
// escaping, operator notices, raw request framing and settings.
#include <gtest/gtest.h>

#include <sstream>

#include "server/service/access_log.hpp"
#include "server/http/client_address.hpp"
#include "server/ops/csv_export.hpp"
#include "server/protocol/game_counts.hpp"
#include "server/protocol/http_framing.hpp"
#include "server/service/periodic_notice.hpp"
#include "server/http/rate_limiter.hpp"
#include "server/server_settings.hpp"

namespace orchard::server {
namespace {

TEST(Csv, EveryCellQuotedAndFormulasMadeInert) {
  EXPECT_EQ(CsvCell("Ann"), "\"Ann\"");
  // A quote inside a cell is doubled, so a CSV reader does not take it for the end of the cell.
  EXPECT_EQ(CsvCell("say \"hi\""), "\"say \"\"hi\"\"\"");
  // A spreadsheet may run a cell that starts with one of these characters as a formula. The
  // apostrophe put in front, inside the quotes, makes it text: =1+1 becomes "'=1+1".
  for (const char* formula : {"=1+1", "+1", "-1", "@SUM(A1)", "\tx", "\rx"}) {
    EXPECT_EQ(CsvCell(formula), "\"'" + std::string(formula) + "\"") << formula;
  }
  Board board(PhotoNamer("a-test-secret-of-enough-length"));
  board.Load({{"dev", "=HYPERLINK()", 3, 1, 2, 1, false}});
  std::ostringstream out;
  WriteBoardCsv(board, out);
  // Numbers are quoted like text, rows end in CR LF, and the photo name computed from the device
  // stands where a reader might expect the device itself.
  EXPECT_EQ(out.str(), "\"position\",\"photo_name\",\"name\",\"score\",\"weapon\",\"avatar\"\r\n\"1\",\"" +
                           board.Namer().NameFor("dev") + "\",\"'=HYPERLINK()\",\"3\",\"1\",\"2\"\r\n");
  EXPECT_EQ(out.str().find("\"dev\""), std::string::npos) << "no device id in an export";
}

TEST(ClientAddress, TrustedProxiesAndForwardedFor) {
  const TrustedProxies proxies({"10.0.0.1", "::1"});
  EXPECT_EQ(proxies.ClientOf("192.0.2.5", "203.0.113.9"), "192.0.2.5") << "untrusted peer: header ignored";
  EXPECT_EQ(proxies.ClientOf("10.0.0.1", "203.0.113.9"), "203.0.113.9");
  // A proxy adds the address it saw at the right end, so the list is read from the right and the
  // first address that is not a trusted proxy is the client.
  EXPECT_EQ(proxies.ClientOf("10.0.0.1", "1.1.1.1, 203.0.113.9"), "203.0.113.9") << "the client wrote the left part";
  EXPECT_EQ(proxies.ClientOf("10.0.0.1", "203.0.113.9, ::1"), "203.0.113.9") << "trusted hops are skipped";
  // A header that yields no address falls back to the peer, so the request is still counted under
  // some address.
  EXPECT_EQ(proxies.ClientOf("10.0.0.1", "garbage"), "10.0.0.1");
  EXPECT_EQ(proxies.ClientOf("10.0.0.1", ""), "10.0.0.1");
  // An IPv4 peer on an IPv6 socket appears in this mapped form; without the folding it would not
  // match the proxy listed as 10.0.0.1.
  EXPECT_EQ(CanonicalAddress("::ffff:10.0.0.1"), "10.0.0.1");
  EXPECT_EQ(CanonicalAddress("not an address"), "");
  EXPECT_THROW(TrustedProxies({"proxy.example"}), std::invalid_argument);
}

TEST(ClientAddress, IPv6IsCountedPerNetwork) {
  // The prefix length applies to IPv6 only; an IPv4 address is counted whole.
  EXPECT_EQ(CountedAs("203.0.113.7", 64), "203.0.113.7");
  EXPECT_EQ(CountedAs("2001:db8:0:7:a:b:c:d", 64), "2001:db8:0:7::/64");
  EXPECT_EQ(CountedAs("2001:db8:0:7:ffff::1", 64), "2001:db8:0:7::/64");
  // 56 bits are three groups and the upper byte of the fourth. That group is 0007, so its 7 is cut
  // off and the remaining zeros collapse into "::".
  EXPECT_EQ(CountedAs("2001:db8:0:7:a:b:c:d", 56), "2001:db8::/56");
  // 60 bits keep all but the last hex digit of the fourth group, so 0017 becomes 0010.
  EXPECT_EQ(CountedAs("2001:db8:0:17:a:b:c:d", 60), "2001:db8:0:10::/60");
  EXPECT_EQ(CountedAs("2001:db8::1", 128), "2001:db8::1");
}

TEST(OperatorNotice, OncePerIntervalWithTheCountSinceTheLastLine) {
  std::vector<std::string> lines;
  const PeriodicNotice::Clock::time_point start{};
  {
    PeriodicNotice notice("connections timed out", std::chrono::seconds(60),
                          [&](const std::string& line) { lines.push_back(line); });
    // The first count is told at once as 1. The five that follow fall within the 60 seconds and
    // are held, and the one at 61 seconds releases them together with itself as 6.
    notice.Count(start);
    for (int i = 1; i <= 5; ++i) notice.Count(start + std::chrono::seconds(i));
    EXPECT_EQ(lines.size(), 1u) << "counted, told later";
    notice.Count(start + std::chrono::seconds(61));
    // This count is held again, and the notice tells it when the block ends and destroys it. The
    // lines vector is declared outside the block because that last call still writes to it.
    notice.Count(start + std::chrono::seconds(62));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"orchard-score-server: connections timed out: 1",
                                             "orchard-score-server: connections timed out: 6 in the last 60 s",
                                             "orchard-score-server: connections timed out: 1"}));
}

TEST(HttpFraming, FoldsBareLineFeedsAndTargets) {
  EXPECT_TRUE(HasFoldedHeaderLine("GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n"));
  EXPECT_TRUE(HasFoldedHeaderLine("GET / HTTP/1.1\r\nX: a\r\n\tb"));
  // Lines that start with a space after the blank line belong to the body and are no folds.
  EXPECT_FALSE(HasFoldedHeaderLine("GET / HTTP/1.1\r\nX: a b\r\n\r\n body\r\n more"));
  EXPECT_TRUE(HasBareLineFeed("5\nhello"));
  EXPECT_TRUE(HasBareLineFeed("\r\n5\n"));
  EXPECT_FALSE(HasBareLineFeed("\r\n5\r\nhel"));
  // A carriage return at the end of the bytes is not a bare line feed: its line feed may still be
  // on the way.
  EXPECT_FALSE(HasBareLineFeed("\r\n5\r"));
  EXPECT_EQ(RequestTargetOf("GET /a?b HTTP/1.1\r\nHost"), "/a?b");
  EXPECT_EQ(RequestTargetOf("GET http://h/a HTTP/1.1\r\n"), "/a");
  // Without its line end the request line may be incomplete, so no target is given.
  EXPECT_EQ(RequestTargetOf("GET /a HTTP/1.1"), "");
  EXPECT_EQ(OriginFormOf("HTTP://h:80/p?q"), "/p?q");
  // An absolute target without a path asks for the root.
  EXPECT_EQ(OriginFormOf("https://h"), "/");
  EXPECT_EQ(OriginFormOf("/plain"), "/plain");
  EXPECT_EQ(OriginFormOf("*"), "*");
}

TEST(RateLimiter, BurstThenRefillPerAddress) {
  // Two requests per second are refilled, into a bucket that holds three.
  RateLimiter limiter(2, 3);
  const auto start = RateLimiter::Clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", start));
  EXPECT_FALSE(limiter.Allow("a", start));
  EXPECT_TRUE(limiter.Allow("b", start)) << "another address has its own bucket";
  // Half a second at two per second refills exactly one request. This call spends it, so the next
  // one at the same instant is refused.
  EXPECT_TRUE(limiter.Allow("a", start + std::chrono::milliseconds(500)));
  EXPECT_FALSE(limiter.Allow("a", start + std::chrono::milliseconds(500)));
  EXPECT_TRUE(RateLimiter(0, 1).Allow("a", start)) << "0 turns the limit off";
}

TEST(AccessLog, ClientBytesCannotSplitOrForgeALine) {
  // CR and LF would start a new line and a quote would end a quoted field. The backslash is
  // escaped too, so that a client sending the text \x0a cannot be confused with one sending a real
  // line feed.
  EXPECT_EQ(EscapeForLog("GET /a\r\n200 \"x\"\\\xff"), "GET /a\\x0d\\x0a200 \\x22x\\x22\\x5c\\xff");
}

TEST(AccessLog, APhotoAskedForByDeviceIdIsLoggedUnderItsPhotoName) {
  AccessLog log(nullptr);
  const PhotoNamer namer("a secret of the test store");
  log.NamePhotosIn("/Brackenfold/Pulpwing/avatars/", namer);
  const std::string photo = namer.NameFor("my-device.1");
  // Each pair is the requested target and what the log shows. Only a .jpg directly under the named
  // prefix with a valid device id is rewritten; a query is kept, and a name that is already a
  // photo name is not mapped a second time.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/Brackenfold/Pulpwing/avatars/my-device.1.jpg", "/Brackenfold/Pulpwing/avatars/" + photo + ".jpg"},
      {"/Brackenfold/Pulpwing/avatars/my-device.1.jpg?v=2", "/Brackenfold/Pulpwing/avatars/" + photo + ".jpg?v=2"},
      {"/Brackenfold/Pulpwing/avatars/" + photo + ".jpg", "/Brackenfold/Pulpwing/avatars/" + photo + ".jpg"},
      {"/Brackenfold/Pulpwing/avatars/a%2Fb.jpg", "/Brackenfold/Pulpwing/avatars/a%2Fb.jpg"},  // no device: a 404
      {"/Brackenfold/Pulpwing/avatars/.jpg", "/Brackenfold/Pulpwing/avatars/.jpg"},
      {"/Brackenfold/Pulpwing/avatars/my-device.1.png", "/Brackenfold/Pulpwing/avatars/my-device.1.png"},
      {"/Brackenfold/Pulpwing/GetScore.php", "/Brackenfold/Pulpwing/GetScore.php"},
      {"/other/avatars/my-device.1.jpg", "/other/avatars/my-device.1.jpg"},
  };
  for (const auto& [target, logged] : cases) EXPECT_EQ(log.LoggedTarget(target), logged) << target;
  EXPECT_EQ(AccessLog(nullptr).LoggedTarget("/Brackenfold/Pulpwing/avatars/my-device.1.jpg"),
            "/Brackenfold/Pulpwing/avatars/my-device.1.jpg")
      << "a log that knows no photo names";
}

TEST(Settings, FlagsOverEnvironmentOverDefaults) {
  ::setenv("ORCHARD_SCORE_PORT", "9000", 1);
  ::setenv("ORCHARD_SCORE_WORKERS", "3", 1);
  std::vector<std::string> positional;
  // The port is given both ways and the flag's 9100 wins over 9000, while the workers come from
  // the environment alone. A flag takes its value as the next argument or after "=", and an
  // argument that is neither lands in positional.
  const ServerSettings settings = ParseSettings({"--port", "9100", "export-csv", "--trusted-proxy=10.0.0.1,10.0.0.2"}, positional);
  ::unsetenv("ORCHARD_SCORE_PORT");
  ::unsetenv("ORCHARD_SCORE_WORKERS");
  EXPECT_EQ(settings.http.port, 9100);
  EXPECT_EQ(settings.http.workers, 3);
  EXPECT_EQ(settings.http.listen, "127.0.0.1");
  EXPECT_EQ(settings.service.prefix, "Brackenfold/Pulpwing/");
  EXPECT_EQ(settings.http.trustedProxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(positional, std::vector<std::string>{"export-csv"});
  // A port has 16 bits, so 65535 is the highest.
  EXPECT_THROW(ParseSettings({"--port", "70000"}, positional), std::invalid_argument);
  EXPECT_THROW(ParseSettings({"--prefix", "/abs/"}, positional), std::invalid_argument);
  EXPECT_THROW(ParseSettings({"--no-such-flag", "1"}, positional), std::invalid_argument);

  const ServerSettings photos = ParseSettings({"--max-pending-uploads", "10", "--max-pending-uploads-per-address", "2",
                                               "--photo-workers", "3", "--max-photo-scans", "20",
                                               "--photo-decode-seconds", "5", "--accept-new-photo-names", "yes"},
                                              positional);
  EXPECT_EQ(photos.uploads.maxQueued, 10u);
  EXPECT_EQ(photos.uploads.maxQueuedPerAddress, 2u);
  EXPECT_EQ(photos.uploads.threads, 3);
  EXPECT_EQ(photos.service.photoLimits.maxScans, 20);
  EXPECT_EQ(photos.service.photoLimits.maxDecodeCpu, std::chrono::seconds(5));
  EXPECT_TRUE(photos.acceptNewPhotoNames);
  EXPECT_THROW(ParseSettings({"--accept-new-photo-names", "1"}, positional), std::invalid_argument);

  // These look at the first parse, which was given no flag for the rise or game limits.
  EXPECT_EQ(settings.service.riseLimit.secondsPerLevel, kWorldBoardRiseLimit.secondsPerLevel) << "on by default";
  EXPECT_EQ(settings.service.limits.builtInAvatars, kGameAvatars);
  // Weapons are numbered from 0, so the highest is one below their count.
  EXPECT_EQ(settings.service.limits.maxWeapon, kGameKnives - 1);
  const ServerSettings embedded = ParseSettings({"--seconds-per-level", "0", "--first-post-levels", "9"}, positional);
  // Zero seconds per level turns the limit off, yet the other flag's value is still stored.
  EXPECT_FALSE(embedded.service.riseLimit.On());
  EXPECT_EQ(embedded.service.riseLimit.firstPostLevels, 9);
}

}  // namespace
}  // namespace orchard::server
