// Form and multipart parsing, and the typed validation of the game's requests.
#include <gtest/gtest.h>

#include "server/protocol/form_parser.hpp"
#include "server/protocol/multipart_parser.hpp"
#include "server/protocol/protocol_requests.hpp"
#include "server/protocol/request_error.hpp"
#include "server/tests/server_fixture.hpp"

namespace orchard::server {
namespace {

TEST(FormParser, DecodesPlusAndPercentAndKeepsOrder) {
  // Covers both hex cases: "%3B" becomes ";" and the lower-case "%e4%bd%a0" becomes one three-byte
  // character. A field with an empty value still counts as a field.
  const std::vector<FormField> fields = ParseForm("name=A+b%3Bc&x=%e4%bd%a0&empty=");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].value, "A b;c");
  EXPECT_EQ(fields[1].value, "\xe4\xbd\xa0");
  EXPECT_EQ(fields[2].value, "");
  // An empty body gives no fields, not one field with an empty name.
  EXPECT_TRUE(ParseForm("").empty());
}

TEST(FormParser, ErrorsNameTheFieldAndTheByte) {
  try {
    // The byte is counted from zero over the whole body, not within the field: "a=1&b=" takes 0 to
    // 5, so "%" is at 6.
    ParseForm("a=1&b=%4g");
    FAIL();
  } catch (const RequestError& error) {
    EXPECT_EQ(error.Status(), 400);
    EXPECT_STREQ(error.what(), "form body: \"%\" at byte 6 is not followed by two hex digits");
  }
  try {
    RequireField(ParseForm("a=1"), "score");
    FAIL();
  } catch (const RequestError& error) {
    EXPECT_STREQ(error.what(), "field \"score\" is missing");
  }
}

TEST(Decimal, LimitPairsAndForms) {
  struct Case {
    const char* text;
    std::int64_t low, high;
    bool valid;
  };
  // Both bounds are inclusive. A plus sign, blanks, an empty text and a lone "-" are refused,
  // while leading zeros are accepted. The bounds are 64-bit, so 2147483648 can be tested as just
  // one too many.
  const Case cases[] = {
      {"0", 0, 10, true},          {"10", 0, 10, true},         {"11", 0, 10, false},
      {"-1", 0, 10, false},        {"-1", -1, 10, true},        {"2147483647", 0, 2147483647, true},
      {"2147483648", 0, 2147483647, false}, {"-2147483648", -2147483648LL, 0, true},
      {"+1", 0, 10, false},        {" 1", 0, 10, false},        {"1 ", 0, 10, false},
      {"", 0, 10, false},          {"-", -5, 10, false},        {"007", 0, 10, true},
      {"99999999999", 0, 2147483647, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.valid) {
      EXPECT_NO_THROW(ParseDecimal(c.text, "f", c.low, c.high));
    } else {
      EXPECT_THROW(ParseDecimal(c.text, "f", c.low, c.high), RequestError);
    }
  }
}

TEST(Requests, PostScoreClampsOwnPhotoAvatarAndCleansName) {
  // An avatar of -4 becomes 0 instead of refusing the request, and the encoded blank and line feed
  // around the name are cleaned away.
  const ScorePost post = ParsePostScore("idDevice=a.B_c-9&name=%20Ann%0A&score=7&weapon=3&indexAvatar=-4", {});
  EXPECT_EQ(post.device, "a.B_c-9");
  EXPECT_EQ(post.name, "Ann");
  EXPECT_EQ(post.score, 7);
  EXPECT_EQ(post.weapon, 3);
  EXPECT_EQ(post.avatar, 0);
}

TEST(Requests, BandQueryClampsTheLimitAndKnowsEmptyBands) {
  ProtocolLimits limits;
  limits.listCap = 50;
  // The limit of 500 is cut to the cap of 50; the score bounds pass through unchanged.
  EXPECT_EQ(ParseGetScore("limit=500&minScore=100&maxScore=500", limits), (BandQuery{50, 100, 500}));
  EXPECT_TRUE(ParseGetScore("limit=0", limits).IsEmpty());
  // Equal bounds make an empty band, whereas leaving out maxScore does not.
  EXPECT_TRUE(ParseGetScore("limit=5&minScore=9&maxScore=9", limits).IsEmpty());
  EXPECT_FALSE(ParseGetScore("limit=5&minScore=9", limits).IsEmpty());
}

TEST(Multipart, ReadsTheOneFilePartAsSent) {
  // The content holds a zero byte, a line break and "--", so a parser that stops at the start of a
  // delimiter without comparing the whole boundary would cut it short.
  const auto [body, type] = testing::UploadBody("fileUpload", "dev.jpg", std::string("\0\r\n--x", 6));
  const MultipartFile file = ParseSingleFilePart(type, body);
  EXPECT_EQ(file.fieldName, "fileUpload");
  EXPECT_EQ(file.fileName, "dev.jpg");
  EXPECT_EQ(file.content, std::string("\0\r\n--x", 6));
  const PhotoUpload upload = ParseUpAvatar(type, body);
  // The device is the file name without ".jpg".
  EXPECT_EQ(upload.device, "dev");
}

TEST(Multipart, QuotedBoundaryAndUnquotedParameters) {
  // A boundary with a blank in it must be quoted in the content type. The body also has a
  // lower-case header name, unquoted parameters and no line break after the closing delimiter.
  const std::string body =
      "--b q\r\ncontent-disposition: form-data; name=fileUpload; filename=d.jpg\r\n\r\nxyz\r\n--b q--";
  const MultipartFile file = ParseSingleFilePart("Multipart/Form-Data; boundary=\"b q\"", body);
  EXPECT_EQ(file.fileName, "d.jpg");
  EXPECT_EQ(file.content, "xyz");
}

TEST(Multipart, EveryTruncationOfAValidBodyIsRefusedCleanly) {
  const auto [body, type] = testing::UploadBody("fileUpload", "dev.jpg", "content");
  // Only the final "\r\n" after the closing delimiter may go.
  for (std::size_t cut = 0; cut + 2 < body.size(); ++cut) {
    EXPECT_THROW(ParseSingleFilePart(type, body.substr(0, cut)), RequestError) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace orchard::server
