// Every kind of bad input the server refuses, as one table: each is refused with a 4xx, none is "Done",
// none stores anything, and the server goes on serving.
#include <gtest/gtest.h>

#include "server/protocol/game_counts.hpp"
#include "server/photos/jpeg_photo.hpp"
#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

// One row of the table: `what` labels a failure, and the content type comes last so that ordinary
// form rows can leave it out.
struct BadInput {
  const char* what;
  std::string path;
  std::string body;
  std::string contentType = "application/x-www-form-urlencoded";
};

// Joins the values without escaping them, so callers pass them already form-encoded: "%2B3"
// reaches the server as a plus sign and 3, while "+3" arrives as a blank and 3. The default weapon
// and avatar are valid, which leaves the argument under test as the reason for refusal.
std::string Score(const std::string& device, const std::string& score, const std::string& weapon = "0",
                  const std::string& avatar = "1") {
  return "idDevice=" + device + "&name=N&score=" + score + "&weapon=" + weapon + "&indexAvatar=" + avatar;
}

// Takes the content type from UploadBody along with the body, so the boundary in the header
// matches the one in the body.
BadInput Upload(const char* what, const std::string& field, const std::string& file, const std::string& content) {
  auto [body, type] = UploadBody(field, file, content);
  return {what, "UpAvatar.php", body, type};
}

// A new row should be valid in all but the one respect it names, because the test does not compare
// the reason given. Limits are best probed just past their edge: kGameKnives is itself the first
// refused weapon, since knives count from 0, while avatars are refused from kGameAvatars + 1.
std::vector<BadInput> BadInputs() {
  const std::string jpeg = TestJpeg(64, 64);
  // Builds an upload with a second part. Cutting the last 4 characters removes the "--" and line
  // break that close the body, so its last boundary line becomes the start of another part, which
  // then gets its own closing boundary.
  const std::string twoParts = [] {
    auto [body, type] = UploadBody("fileUpload", "dev.jpg", TestJpeg());
    // Takes everything after the first "=", which requires the boundary to be the last parameter
    // and unquoted. The row that sends this body spells the boundary out, so a change in
    // UploadBody has to be repeated there.
    const std::string boundary = type.substr(type.find('=') + 1);
    return body.substr(0, body.size() - 4) + "\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nmore\r\n--" +
           boundary + "--\r\n";
  }();
  std::vector<BadInput> inputs = {
      {"device missing", "PostScore.php", "name=N&score=1&weapon=0&indexAvatar=1"},
      {"device empty", "PostScore.php", Score("", "1")},
      {"device too long", "PostScore.php", Score(std::string(129, 'a'), "1")},
      {"device with a slash", "PostScore.php", Score("a%2Fb", "1")},
      {"device with a space", "PostScore.php", Score("a+b", "1")},
      {"device not ASCII", "PostScore.php", Score("d%C3%A9v", "1")},
      {"score with plus sign", "PostScore.php", Score("dev", "%2B3")},
      {"score with blank", "PostScore.php", Score("dev", "+3")},
      {"score not an integer", "PostScore.php", Score("dev", "3.0")},
      {"score in exponent form", "PostScore.php", Score("dev", "1e3")},
      {"score in hex", "PostScore.php", Score("dev", "0x10")},
      {"score negative", "PostScore.php", Score("dev", "-1")},
      {"score over 32 bits", "PostScore.php", Score("dev", "99999999999")},
      {"score over the cap", "PostScore.php", Score("dev", "1000001")},
      {"score empty", "PostScore.php", Score("dev", "")},
      {"score as full-width digits", "PostScore.php", Score("dev", "%EF%BC%93")},
      {"weapon over the game's knives", "PostScore.php", Score("dev", "1", std::to_string(kGameKnives))},
      {"weapon negative", "PostScore.php", Score("dev", "1", "-1")},
      {"avatar over the game's built-in count", "PostScore.php",
       Score("dev", "1", "0", std::to_string(kGameAvatars + 1))},
      {"avatar not a number", "PostScore.php", Score("dev", "1", "0", "abc")},
      {"name missing", "PostScore.php", "idDevice=dev&score=1&weapon=0&indexAvatar=1"},
      {"field repeated", "PostScore.php", Score("dev", "1") + "&score=2"},
      {"percent without hex digits", "PostScore.php", Score("dev", "1") + "&x=%zz"},
      {"percent at the end", "PostScore.php", Score("dev", "1") + "&x=%4"},
      {"pair without equals", "PostScore.php", Score("dev", "1") + "&junk"},
      {"my score: device missing", "GetMyScore.php", ""},
      {"my score: device invalid", "GetMyScore.php", "idDevice=a%3Bb"},
      {"my score: device repeated", "GetMyScore.php", "idDevice=a&idDevice=b"},
      {"list: limit missing", "GetScore.php", "minScore=0"},
      {"list: limit negative", "GetScore.php", "limit=-1"},
      {"list: minScore not a number", "GetScore.php", "limit=30&minScore=abc"},
      {"list: maxScore empty", "GetScore.php", "limit=30&maxScore="},
      {"list: limit repeated", "GetScore.php", "limit=30&limit=1"},
      {"form sent as text/plain", "PostScore.php", Score("dev", "1"), "text/plain"},
      {"form without a Content-Type", "PostScore.php", Score("dev", "1"), ""},
      {"my score sent as JSON", "GetMyScore.php", "idDevice=dev", "application/json"},
      {"list sent as multipart", "GetScore.php", "limit=30", "multipart/form-data; boundary=x"},
      Upload("upload: wrong field name", "file", "dev.jpg", jpeg),
      Upload("upload: file name with a path", "fileUpload", "a/dev.jpg", jpeg),
      Upload("upload: file name with parent folder", "fileUpload", "../dev.jpg", jpeg),
      Upload("upload: file name not .jpg", "fileUpload", "dev.png", jpeg),
      Upload("upload: file name only .jpg", "fileUpload", ".jpg", jpeg),
      Upload("upload: not a JPEG", "fileUpload", "dev.jpg", "GIF89a not a picture"),
      Upload("upload: truncated JPEG", "fileUpload", "dev.jpg", jpeg.substr(0, jpeg.size() / 2)),
      Upload("upload: wider than 2048 pixels", "fileUpload", "dev.jpg", TestJpeg(2049, 1)),
      Upload("upload: more scans than a camera writes", "fileUpload", "dev.jpg",
             EncodeRepeatedScanJpeg(std::vector<unsigned char>(64 * 64, 128), 64, 64, 1, 65)),
      Upload("upload: over 512 KiB", "fileUpload", "dev.jpg", jpeg + std::string(520 * 1024, 'x')),
      {"upload: two parts", "UpAvatar.php", twoParts, "multipart/form-data; boundary=----orchardTestBoundary7MA4YWxk"},
      {"upload: no boundary", "UpAvatar.php", UploadBody("fileUpload", "dev.jpg", jpeg).first, "multipart/form-data"},
      {"upload: not multipart", "UpAvatar.php", "fileUpload=abc"},
  };
  return inputs;
}

class BadInputTest : public ServerTest {};

// One server takes the whole table, and what it stored is checked once at the end. A reply that
// fails is traced to its row by label; a failure in the storage checks means some row got through.
TEST_P(BadInputTest, EveryBadInputIsRefusedAndStoresNothing) {
  for (const BadInput& input : BadInputs()) {
    SCOPED_TRACE(input.what);
    const HttpReply reply = PostOnce(port_, Path(input.path), input.body, input.contentType);
    EXPECT_GE(reply.status, 400);
    // A 5xx would mean that the server broke on the input instead of refusing it.
    EXPECT_LT(reply.status, 500);
    EXPECT_NE(reply.body, "Done");
    EXPECT_FALSE(reply.Header("x-orchard-reason").empty());
    // The other two paths are fetches, where "null" is a real answer meaning nothing was found. A
    // refusal must therefore have an empty body, so that it cannot be taken for one.
    if (input.path != "PostScore.php" && input.path != "UpAvatar.php") {
      EXPECT_EQ(reply.body, "") << "a fetch";
    }
  }
  // These checks must come before the valid post below, which stores a record. The live board and
  // the store are checked separately, as a record could reach one without the other.
  EXPECT_EQ(Band("limit=100"), "null");
  EXPECT_EQ(server_->LiveBoard().Size(), 0u);
  // Photos are looked up by base name, and most upload rows use the file name "dev.jpg".
  EXPECT_FALSE(server_->Store().FindPhoto("dev"));
  EXPECT_EQ(server_->Store().LoadBoard().size(), 0u);
  // Uses the device id of many refused rows, so it also shows that those refusals left nothing
  // behind that blocks the device.
  EXPECT_EQ(PostScore("dev", "N", 1), "Done") << "the server goes on serving";
}

// The game stops reading a band at a record it cannot show: one such post at the top of a band would hide
// every player below it from everyone.
TEST_P(BadInputTest, RecordsTheGameCannotShowAreRefusedAndEveryBandListsAllItsPlayers) {
  // The number beside each query repeats its minScore, and the scores below are derived from it.
  // Offsets of 10 to 12 and 50 stay inside every band: from 100 they give 110 to 112 and 150, well
  // under 500.
  const std::vector<std::pair<std::string, std::int32_t>> bands = {
      {"limit=30&minScore=1000", 1000}, {"limit=30&minScore=500&maxScore=1000", 500},
      {"limit=30&minScore=100&maxScore=500", 100}, {"limit=30&minScore=0&maxScore=100", 0}};
  for (const auto& [band, low] : bands) {
    for (int i = 0; i < 3; ++i) {
      // The remainders keep weapons within 0 to kGameKnives - 1 and avatars within 1 to
      // kGameAvatars, whatever the counts are. It is an assertion because the listing check at the
      // end needs all three players of a band.
      ASSERT_EQ(PostScore("p" + std::to_string(low) + "-" + std::to_string(i), "P", low + 10 + i, i % kGameKnives,
                          1 + i % kGameAvatars),
                "Done");
    }
  }
  struct Unshowable {
    const char* what;
    std::string weapon;
    std::string avatar;
  };
  // Each row pairs one value out of range with a valid one, so the refusal can be put down to that
  // value. The fixed numbers 20, 32 and 99 do not follow the constants and must stay above the
  // game's counts.
  const std::vector<Unshowable> unshowable = {
      {"the first avatar past the game's", "0", std::to_string(kGameAvatars + 1)},
      {"avatar 20", "0", "20"},
      {"avatar 32, the old default cap", "0", "32"},
      {"the first knife past the game's", std::to_string(kGameKnives), "1"},
      {"knife 99, the old default cap", "99", "1"},
  };
  for (const auto& [band, low] : bands) {
    for (const Unshowable& post : unshowable) {
      SCOPED_TRACE(std::string(post.what) + " at the top of the band from " + std::to_string(low));
      // Above the band's own players, who end at low + 12, so a stored record would stand at the
      // top: 1050 over 1012 in the highest band.
      const std::string level = std::to_string(low + 50);
      const HttpReply reply = PostTo("PostScore.php", Score("forged", level, post.weapon, post.avatar));
      EXPECT_EQ(reply.status, 400);
      EXPECT_NE(reply.body, "Done");
    }
  }
  // All 20 refused posts, five in each of four bands, use this one device, so a single lookup
  // covers them.
  EXPECT_EQ(MyScore("forged"), "null") << "none is stored";
  for (const auto& [band, low] : bands) {
    SCOPED_TRACE(band);
    const std::string reply = Band(band);
    std::size_t records = 0;
    // Walks the reply line by line, counting in the loop header. The "<=" gives an empty reply one
    // empty record, which then fails the field count, and a trailing line break would likewise
    // show up as an extra record.
    for (std::size_t at = 0; at <= reply.size(); ++records) {
      const std::size_t end = std::min(reply.find('\n', at), reply.size());
      std::vector<std::string> fields;
      for (std::size_t from = at; from <= end;) {
        // Limited to the end of the line, since the next semicolon may belong to the following
        // record. The last field then ends at `end`, and stepping past it stops the loop.
        const std::size_t semicolon = std::min(reply.find(';', from), end);
        fields.push_back(reply.substr(from, semicolon - from));
        from = semicolon + 1;
      }
      // Has to be an assertion: the lines below index into the fields and would read out of bounds
      // on a short record.
      ASSERT_EQ(fields.size(), 6u) << reply;
      EXPECT_EQ(fields[1], "P");
      EXPECT_LT(std::stoi(fields[3]), kGameKnives);
      EXPECT_GE(std::stoi(fields[4]), 0);
      EXPECT_LE(std::stoi(fields[4]), kGameAvatars);
      at = end + 1;
    }
    // Three means that no player was lost and that neither a forged record nor one from a
    // neighbouring band slipped in.
    EXPECT_EQ(records, 3u) << "every player of the band is listed: " << reply;
  }
}

// Runs both tests once for each store in TestStores(), with the store's name as the suffix.
// GoogleTest requires these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, BadInputTest, ::testing::ValuesIn(TestStores()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
