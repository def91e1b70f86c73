// The game's five requests against a real server on loopback, once per store.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

class ProtocolTest : public ServerTest {
 protected:
  // Asks the running server's own namer, so expected replies match the photo names of this run. It
  // dereferences server_, which must therefore be started.
  std::string PhotoName(const std::string& device) { return server_->LiveBoard().Namer().NameFor(device); }
};

TEST_P(ProtocolTest, PostAnswersExactlyDoneAsPlainText) {
  const HttpReply reply = PostTo("PostScore.php", ScoreForm("dev-a", "Ann", 5, 2, 3));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "Done");
  EXPECT_EQ(reply.Header("content-type"), "text/plain; charset=utf-8");
}

TEST_P(ProtocolTest, UnknownDeviceAndEmptyBoardAnswerNull) {
  EXPECT_EQ(MyScore("nobody"), "null");
  EXPECT_EQ(Band("limit=30&minScore=0&maxScore=100"), "null");
  EXPECT_EQ(Band("limit=1"), "null");
}

TEST_P(ProtocolTest, RecordsHaveExactBytesBestFirstWithPhotoNamesNotDeviceIds) {
  ASSERT_EQ(PostScore("dev-a", "Ann", 5, 2, 3), "Done");
  ASSERT_EQ(PostScore("dev-b", "Bob", 7, 6, 0), "Done");
  ASSERT_EQ(PostScore("dev-c", "Cy", 6, 0, 1), "Done");
  const std::string expected = "1;Bob;7;6;0;" + PhotoName("dev-b") + "\n2;Cy;6;0;1;" + PhotoName("dev-c") +
                               "\n3;Ann;5;2;3;" + PhotoName("dev-a");
  EXPECT_EQ(Band("limit=30"), expected);
  EXPECT_EQ(MyScore("dev-a"), "3;Ann;5;3;3");
  EXPECT_EQ(Band("limit=30").find("dev-"), std::string::npos);
  EXPECT_NE(PhotoName("dev-a"), PhotoName("dev-b"));
}

TEST_P(ProtocolTest, LowerScoreNeverLowersTheRecordButNameWeaponAndAvatarFollowTheLatestPost) {
  ASSERT_EQ(PostScore("dev-a", "Ann", 40, 2, 3), "Done");
  // The lower score is still answered with Done. The record then mixes both posts: score 40 from
  // the first, name Annie, weapon 5 and avatar 0 from the second.
  EXPECT_EQ(PostScore("dev-a", "Annie", 1, 5, 0), "Done");
  EXPECT_EQ(MyScore("dev-a"), "1;Annie;40;1;0");
  EXPECT_EQ(Band("limit=1"), "1;Annie;40;5;0;" + PhotoName("dev-a"));
}

TEST_P(ProtocolTest, IdenticalPostsEachGetDone) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PostScore("dev-a", "Ann", 9), "Done");
  EXPECT_EQ(MyScore("dev-a"), "1;Ann;9;1;1");
}

TEST_P(ProtocolTest, TiesShareARankAndKeepTheOrderInWhichTheLevelWasReached) {
  ASSERT_EQ(PostScore("zed", "Zed", 5), "Done");
  ASSERT_EQ(PostScore("amy", "Amy", 5), "Done");
  ASSERT_EQ(PostScore("zed", "Zed", 5), "Done");  // a repeat does not move Zed behind Amy
  ASSERT_EQ(PostScore("top", "Top", 8), "Done");
  // Top's 8 takes position 1. Zed and Amy tie at 5, so both have rank 2 in the fourth field while
  // the first field still tells them apart as positions 2 and 3.
  EXPECT_EQ(MyScore("zed"), "2;Zed;5;2;1");
  EXPECT_EQ(MyScore("amy"), "3;Amy;5;2;1");
  ASSERT_EQ(PostScore("zed", "Zed", 6), "Done");
  ASSERT_EQ(PostScore("amy", "Amy", 6), "Done");  // Amy reached 6 after Zed did
  EXPECT_EQ(MyScore("zed"), "2;Zed;6;2;1");
  EXPECT_EQ(MyScore("amy"), "3;Amy;6;2;1");
  ASSERT_EQ(PostScore("low", "Low", 1), "Done");
  // Ranks skip after a tie: three players are ahead of Low, so the rank is 4 and not 3.
  EXPECT_EQ(MyScore("low"), "4;Low;1;4;1");
}

// The lower bound belongs to a band and the upper one does not. The levels sit on both sides of
// the edges, so 500 and 999 must show up in the band from 500 to 1000, while 1000 goes to the open
// top band.
TEST_P(ProtocolTest, BandBoundsListEachPlayerInExactlyOneOfTheGamesBands) {
  const std::vector<int> levels = {0, 99, 100, 499, 500, 999, 1000, 5000};
  for (int level : levels) ASSERT_EQ(PostScore("p" + std::to_string(level), "L" + std::to_string(level), level), "Done");
  // Cuts the second field out of each record, the text between the first two semicolons, and joins
  // the names with spaces in the reply's order.
  auto names = [&](const std::string& body) {
    std::string reply = Band(body), out;
    for (std::size_t at = 0; at < reply.size();) {
      // The last record has no newline, so find gives npos there; min turns that into the reply's
      // length, and end + 1 then ends the loop.
      const std::size_t end = std::min(reply.find('\n', at), reply.size());
      const std::string record = reply.substr(at, end - at);
      out += record.substr(record.find(';') + 1, record.find(';', record.find(';') + 1) - record.find(';') - 1) + " ";
      at = end + 1;
    }
    return out;
  };
  EXPECT_EQ(names("limit=30&minScore=1000"), "L5000 L1000 ");
  EXPECT_EQ(names("limit=30&minScore=500&maxScore=1000"), "L999 L500 ");
  EXPECT_EQ(names("limit=30&minScore=100&maxScore=500"), "L499 L100 ");
  EXPECT_EQ(names("limit=30&minScore=0&maxScore=100"), "L99 L0 ");
  // Field 0 is the position on the whole board, not within the band.
  EXPECT_EQ(Band("limit=1&minScore=100&maxScore=500"), "5;L499;499;0;1;" + PhotoName("p499"));
}

TEST_P(ProtocolTest, LimitZeroAndEmptyBandsAnswerNullWithoutALookup) {
  ASSERT_EQ(PostScore("dev-a", "Ann", 50), "Done");
  EXPECT_EQ(Band("limit=0"), "null");
  EXPECT_EQ(Band("limit=30&minScore=60&maxScore=60"), "null");
  EXPECT_EQ(Band("limit=30&minScore=70&maxScore=60"), "null");
  EXPECT_EQ(Band("limit=30&minScore=51"), "null");
  // Ann's 50 is outside a band that ends at 50 and inside one that ends at 51, since the upper
  // bound is exclusive.
  EXPECT_EQ(Band("limit=30&maxScore=50"), "null");
  EXPECT_EQ(Band("limit=30&maxScore=51"), "1;Ann;50;0;1;" + PhotoName("dev-a"));
}

TEST_P(ProtocolTest, AvatarAtOrBelowZeroIsStoredAsZero) {
  ASSERT_EQ(PostScore("dev-a", "Ann", 5, 0, -7), "Done");
  EXPECT_EQ(MyScore("dev-a"), "1;Ann;5;1;0");
}

TEST_P(ProtocolTest, NamesAreCleanedNeverRefused) {
  // The name holds outer spaces, the protocol's separators semicolon and newline, the
  // right-to-left override U+202E in UTF-8, and a byte that cannot occur in UTF-8. What remains is
  // Anne. The literal is split before the e because the hex escape would otherwise take it as a
  // further digit.
  ASSERT_EQ(PostScore("dev-a", "  A;n\nn\xE2\x80\xAE" "e\xFF  ", 5), "Done");
  ASSERT_EQ(PostScore("dev-b", ";;\n", 4), "Done");
  EXPECT_EQ(MyScore("dev-a"), "1;Anne;5;1;1");
  EXPECT_EQ(MyScore("dev-b"), "2;NoName;4;2;1");
}

TEST_P(ProtocolTest, AListLongerThanTheCapIsClamped) {
  // SetUp has already started a server with default settings, so it is stopped before one with the
  // smaller cap takes its place on the same data directory.
  StopServer();
  ServerSettings settings = DefaultSettings();
  settings.service.limits.listCap = 2;
  StartServer(settings);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(PostScore("d" + std::to_string(i), "N", i), "Done");
  const std::string reply = Band("limit=1000");
  // One newline separates two records: four players match and 1000 are asked for, but the cap of 2
  // decides.
  EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 1);
}

TEST_P(ProtocolTest, PhotoIsServedUnderBothNamesWithEntityTagAndNoCache) {
  const std::string original = TestJpeg() + "APPENDED-DATA";
  const auto [body, type] = UploadBody("fileUpload", "dev-a.jpg", original);
  const HttpReply upload = PostOnce(port_, Path("UpAvatar.php"), body, type);
  ASSERT_EQ(upload.status, 200) << upload.Header("x-orchard-reason");

  const HttpReply byDevice = GetOnce(port_, Path("avatars/dev-a.jpg"));
  const HttpReply byName = GetOnce(port_, Path("avatars/" + PhotoName("dev-a") + ".jpg"));
  ASSERT_EQ(byDevice.status, 200);
  EXPECT_EQ(byDevice.Header("content-type"), "image/jpeg");
  EXPECT_EQ(byDevice.Header("cache-control"), "no-cache");
  EXPECT_EQ(byDevice.Header("x-content-type-options"), "nosniff");
  EXPECT_EQ(byDevice.body, byName.body);
  EXPECT_EQ(byDevice.body.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(byDevice.body.find("APPENDED"), std::string::npos) << "the stored copy is re-encoded";
  const std::string tag = byDevice.Header("etag");
  ASSERT_EQ(tag.front(), '"');
  EXPECT_EQ(GetOnce(port_, Path("avatars/dev-a.jpg"), "If-None-Match: " + tag + "\r\n").status, 304);

  // A new photo shows at once: a new tag, and the old one no longer matches.
  const auto [second, secondType] = UploadBody("fileUpload", "dev-a.jpg", TestJpeg(20, 20));
  ASSERT_EQ(PostOnce(port_, Path("UpAvatar.php"), second, secondType).status, 200);
  // The old tag is sent on purpose: a 304 here would leave a client showing the replaced photo.
  const HttpReply changed = GetOnce(port_, Path("avatars/dev-a.jpg"), "If-None-Match: " + tag + "\r\n");
  EXPECT_EQ(changed.status, 200);
  EXPECT_NE(changed.Header("etag"), tag);
}

TEST_P(ProtocolTest, MissingPhotoIs404WithAnEmptyBody) {
  const HttpReply reply = GetOnce(port_, Path("avatars/nobody.jpg"));
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.body, "");
  EXPECT_EQ(GetOnce(port_, Path("avatars/..%2Fscores.db.jpg")).status, 404);
}

TEST_P(ProtocolTest, TheOrphanSweepRemovesOnlyOldPhotosWithoutARecord) {
  // Uploaded just now, swept as a day later would: the server's own sweeper leaves them alone meanwhile.
  ScoreStore& store = server_->Store();
  const StoredPhoto photo{TestJpeg(), "\"t\""};
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
  // The photos go straight into the store so that the test sets their upload times. With the
  // cutoff at now + 1, orphan and player are old enough and fresh, at now + 10, is not. Player
  // survives through its score record, which is posted before the sweep, so exactly one photo
  // goes.
  store.PutPhoto("orphan", PhotoName("orphan"), photo, now);
  store.PutPhoto("player", PhotoName("player"), photo, now);
  store.PutPhoto("fresh", PhotoName("fresh"), photo, now + 10);
  ASSERT_EQ(PostScore("player", "P", 3), "Done");
  EXPECT_EQ(store.RemoveOrphanPhotos(now + 1), 1u);
  EXPECT_FALSE(store.FindPhoto("orphan"));
  EXPECT_TRUE(store.FindPhoto("player"));
  EXPECT_TRUE(store.FindPhoto("fresh"));
}

TEST_P(ProtocolTest, APhotoNameCannotBeTakenOverByADeviceIdEqualToIt) {
  const auto [victim, victimType] = UploadBody("fileUpload", "victim.jpg", TestJpeg(8, 8));
  ASSERT_EQ(PostOnce(port_, Path("UpAvatar.php"), victim, victimType).status, 200);
  const std::string victimBytes = GetOnce(port_, Path("avatars/victim.jpg")).body;
  // This upload uses the first device's photo name as its own device id. It is accepted with 200,
  // yet a request for that name must still return the first picture.
  const auto [forged, forgedType] = UploadBody("fileUpload", PhotoName("victim") + ".jpg", TestJpeg(32, 32));
  ASSERT_EQ(PostOnce(port_, Path("UpAvatar.php"), forged, forgedType).status, 200);
  EXPECT_EQ(GetOnce(port_, Path("avatars/" + PhotoName("victim") + ".jpg")).body, victimBytes);
}

TEST_P(ProtocolTest, WrongMethodsAndPathsAnswerAnEmptyBody) {
  HttpReply reply = GetOnce(port_, Path("GetScore.php"));
  EXPECT_EQ(reply.status, 405);
  EXPECT_EQ(reply.body, "");
  reply = PostOnce(port_, "/Other/GetScore.php", "limit=1");
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.body, "");
}

// Each path refused a method or body type it does not take: a post says why in its body, a fetch (the two
// score fetches are posts by method) answers an empty one; the admin paths are posts, the probe and the
// photos fetches.
TEST_P(ProtocolTest, EachPathRefusesWhatItDoesNotTakeInItsOwnForm) {
  const auto ask = [this](const std::string& method, const std::string& path, const std::string& type) {
    HttpConnection connection(port_);
    connection.SendRaw(method + " " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n" +
                       (type.empty() ? "" : "Content-Type: " + type + "\r\n") + "\r\n");
    return connection.ReadReply(method == "HEAD");
  };
  const std::string form = "application/x-www-form-urlencoded";
  const struct {
    std::string method, path, type;
    int status;
    std::string body;
  } cases[] = {
      {"GET", Path("PostScore.php"), "", 405, "this path takes POST"},
      {"GET", Path("UpAvatar.php"), "", 405, "this path takes POST"},
      {"GET", Path("events"), "", 405, "this path takes POST"},
      {"GET", "/admin/remove-player", "", 405, "this path takes POST"},
      {"HEAD", "/admin/reset-name", "", 405, ""},  // no body in a HEAD's reply
      {"GET", Path("GetMyScore.php"), "", 405, ""},
      {"PUT", Path("avatars/nobody.jpg"), "", 405, ""},
      {"POST", "/healthz", form, 405, ""},
      {"DELETE", Path("Nothing.php"), "", 404, ""},
      {"POST", Path("PostScore.php"), "application/json", 415, "Content-Type \"application/json\" is not " + form},
      {"POST", Path("events"), form, 415, "Content-Type \"" + form + "\" is not application/json"},
      {"POST", "/admin/reset-name", "", 415, "this body needs Content-Type " + form},
      {"POST", Path("GetScore.php"), "application/json", 415, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.type);
    const std::optional<HttpReply> reply = ask(c.method, c.path, c.type);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(reply->body, c.body);
    EXPECT_NE(reply->Header("x-orchard-reason"), "");
  }
}

// libcurl's form post sends exactly "application/x-www-form-urlencoded"; other clients add a charset or
// write it in capitals, which is the same type.
TEST_P(ProtocolTest, TheFormTypeIsAcceptedWhateverItsCaseAndParameters) {
  for (const std::string type : {"application/x-www-form-urlencoded", "Application/X-WWW-Form-URLEncoded",
                                 "application/x-www-form-urlencoded; charset=UTF-8"}) {
    EXPECT_EQ(PostOnce(port_, Path("PostScore.php"), ScoreForm("dev", "N", 3), type).body, "Done") << type;
    EXPECT_EQ(PostOnce(port_, Path("GetMyScore.php"), "idDevice=dev", type).body, "1;N;3;1;1") << type;
  }
}

// A probe may come from outside: it learns the state, not where the data lives.
TEST_P(ProtocolTest, HealthAnswersAShortStatus) {
  const HttpReply reply = GetOnce(port_, "/healthz");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "ok\n");
  EXPECT_EQ(reply.Header("x-orchard-reason"), "");
}

TEST_P(ProtocolTest, ConcurrentPostsLoseNothingAndKeepTheBest) {
  constexpr int kThreads = 8;
  constexpr int kPostsPerThread = 40;
  constexpr int kDevices = 12;  // fewer devices than posts: many posts per device, at once
  std::mutex mutex;
  std::map<std::string, int> best;
  int done = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      HttpConnection connection(port_);
      for (int i = 0; i < kPostsPerThread; ++i) {
        const std::string device = "dev" + std::to_string(random() % kDevices);
        const int score = static_cast<int>(random() % 1000);
        std::optional<HttpReply> reply = connection.Post(Path("PostScore.php"), ScoreForm(device, "N", score));
        // Taken after the reply has come, so the lock guards done and best without putting the
        // posts in line. The largest score does not depend on the order in which threads get here.
        std::lock_guard lock(mutex);
        if (reply && reply->body == "Done") {
          ++done;
          best[device] = std::max(best[device], score);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(done, kThreads * kPostsPerThread);
  for (const auto& [device, score] : best) {
    const std::string reply = MyScore(device);
    // Takes the third field: in 4;N;987;4;1 the text between ;N; and the next semicolon is 987.
    EXPECT_EQ(reply.substr(reply.find(";N;") + 3, reply.find(';', reply.find(";N;") + 3) - reply.find(";N;") - 3),
              std::to_string(score))
        << device;
  }
}

TEST_P(ProtocolTest, OperatorRequestsResetAndLockANameAndRemoveAPlayer) {
  const std::string token = ReadOrCreateSecret(dataDir_.Path() / "admin-token");
  // Whatever is passed as extraHeaders must end with its own CRLF, since it is appended to the raw
  // header text.
  auto admin = [&](const std::string& path, const std::string& device, const std::string& sentToken,
                   const std::string& extraHeaders = "") {
    return PostOnce(port_, "/admin/" + path, "idDevice=" + device, "application/x-www-form-urlencoded",
                    "X-Orchard-Admin-Token: " + sentToken + "\r\n" + extraHeaders);
  };
  ASSERT_EQ(PostScore("rude", "Rude words", 7), "Done");
  const auto [body, type] = UploadBody("fileUpload", "rude.jpg", TestJpeg());
  ASSERT_EQ(PostOnce(port_, Path("UpAvatar.php"), body, type).status, 200);

  EXPECT_EQ(admin("reset-name", "rude", "wrong-token-of-the-same-length-as-the-real-one-xxxxxxxxxxxxxxxx").status, 403);
  EXPECT_EQ(admin("reset-name", "rude", "").status, 403);
  // A proxy on this machine forwards anyone's request from a loopback peer: forwarded is never local.
  for (const std::string forwarded : {"X-Forwarded-For: 203.0.113.99", "Forwarded: for=203.0.113.99",
                                      "X-Real-IP: 203.0.113.99"}) {
    EXPECT_EQ(admin("reset-name", "rude", token, forwarded + "\r\n").status, 403) << forwarded;
  }
  EXPECT_EQ(MyScore("rude"), "1;Rude words;7;1;1");

  EXPECT_EQ(admin("reset-name", "rude", token).status, 200);
  EXPECT_EQ(MyScore("rude"), "1;NoName;7;1;1");
  ASSERT_EQ(PostScore("rude", "Rude again", 8), "Done");
  EXPECT_EQ(MyScore("rude"), "1;NoName;8;1;1") << "the name stays locked";
  EXPECT_EQ(admin("reset-name", "nobody", token).status, 404);

  EXPECT_EQ(admin("remove-player", "rude", token).status, 200);
  // Removal takes the score record, its place in the list and the photo together; the 404 below
  // proves something because the photo was uploaded above.
  EXPECT_EQ(MyScore("rude"), "null");
  EXPECT_EQ(Band("limit=30"), "null");
  EXPECT_EQ(GetOnce(port_, Path("avatars/rude.jpg")).status, 404);
}

// Runs the whole suite once per store case. The case's name becomes the suffix of the test name,
// so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ProtocolTest, ::testing::ValuesIn(TestStores()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
