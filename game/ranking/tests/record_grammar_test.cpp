// The record grammar of the board replies, as a table of replies and what a reader gets from them.

#include "game/ranking/record_grammar.hpp"

#include <gtest/gtest.h>

namespace orchard {
namespace {

using Fields = std::vector<std::vector<std::string>>;

// Flattens a reply into plain strings so that a whole table row compares at once. Text(i) is
// dereferenced unchecked because i stays below fieldCount().
Fields AllFields(const BoardReply& reply) {
  Fields fields;
  for (const BoardRecord& record : reply.records) {
    std::vector<std::string> row;
    for (std::size_t i = 0; i < record.fieldCount(); ++i) row.emplace_back(*record.Text(i));
    fields.push_back(row);
  }
  return fields;
}

// One table row; `what` is printed when the row fails, and `fields` holds one inner list per
// expected record.
struct ReplyCase {
  const char* what;
  std::string text;
  bool noData;
  Fields fields;
};

// The no-data test looks at the text before its line feeds are dropped. So "null\n" is a record
// holding "null", and "\n\n" shrinks to an empty text that still gives one record with one empty
// field, unlike a reply that was empty from the start.
TEST(RecordGrammar, CutsRepliesIntoRecordsAndFields) {
  const std::vector<ReplyCase> cases = {
      {"null is no data", "null", true, {}},
      {"the empty text is no data", "", true, {}},
      {"null with a line feed is a record", "null\n", false, {{"null"}}},
      {"NULL is a record", "NULL", false, {{"NULL"}}},
      {"one record", "1;张三;42;3;0;p12", false, {{"1", "张三", "42", "3", "0", "p12"}}},
      {"trailing line feeds dropped", "1;a;2\n2;b;3\n\n\n", false, {{"1", "a", "2"}, {"2", "b", "3"}}},
      {"an empty line between records stays", "1;a\n\n2;b", false, {{"1", "a"}, {""}, {"2", "b"}}},
      {"a carriage return is an ordinary character", "1;a\r\n2;b\r", false, {{"1", "a\r"}, {"2", "b\r"}}},
      {"empty fields are kept", ";;", false, {{"", "", ""}}},
      {"only line feeds", "\n\n", false, {{""}}},
      {"more than six fields are read", "0;n;1;2;3;p;x;y", false, {{"0", "n", "1", "2", "3", "p", "x", "y"}}},
  };
  for (const ReplyCase& c : cases) {
    const BoardReply reply = ParseBoardReply(c.text);
    EXPECT_EQ(reply.noData, c.noData) << c.what;
    EXPECT_EQ(AllFields(reply), c.fields) << c.what;
  }
}

// An empty optional marks text that is refused. Both ends of the 32-bit range are read and the
// next value beyond each is refused rather than wrapped or clamped. Blanks may surround the number
// but not split it or follow its sign, and digits outside ASCII do not count.
TEST(RecordGrammar, ReadsNumbersAsDecimal32BitIntegersWithBlanksAndASign) {
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {"42", 42},          {" 42 ", 42},        {"\t-7\r", -7},   {"+5", 5},
      {"007", 7},          {"2147483647", 2147483647},            {"-2147483648", -2147483648},
      {"2147483648", {}},  {"-2147483649", {}}, {"", {}},          {"  ", {}},
      {"4 2", {}},         {"42a", {}},         {"0x10", {}},      {"+-5", {}},
      {"++5", {}},         {"- 5", {}},         {"1.5", {}},       {"١٢", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseRecordNumber(text), expected) << "'" << text << "'";
}

// Field 4 of the first record is 11, so it is refused with 10 built-in avatars and accepted with
// 11: the limit itself is a valid number. The last record has two fields, so index 2 is the first
// one missing.
TEST(RecordGrammar, FieldsReadOutsideARecordOrBadAvatarNumbersGiveNothing) {
  // A reader stops at the record that cannot give what it reads.
  const BoardReply reply = ParseBoardReply("1;a;x;3;11\n2;b;5;3;-4\n3;c");
  // An assertion that ends the test, because the lines below index records 0 to 2.
  ASSERT_EQ(reply.records.size(), 3u);
  const BoardRecord& first = reply.records[0];
  EXPECT_EQ(first.Text(1), "a");
  EXPECT_EQ(first.Number(2), std::nullopt);
  EXPECT_EQ(first.Avatar(4, 10), std::nullopt) << "above the built-in avatars";
  EXPECT_EQ(first.Avatar(4, 11), 11);
  EXPECT_EQ(reply.records[1].Avatar(4, 10), -4) << "own photo";
  EXPECT_EQ(reply.records[2].Text(2), std::nullopt);
  EXPECT_EQ(reply.records[2].Number(5), std::nullopt);
}

// The reply is compared whole, without trimming or folding case, so even the line feed that a
// board reply may end with makes a post count as not stored.
TEST(RecordGrammar, OnlyExactlyDoneConfirmsAPost) {
  EXPECT_TRUE(IsPostConfirmed("Done"));
  for (const char* reply : {"Done\n", "done", " Done", "", "null", "DONE", "Done\r"})
    EXPECT_FALSE(IsPostConfirmed(reply)) << reply;
}

}  // namespace
}  // namespace orchard
