// Names and photo names as the board records carry them.

#include <gtest/gtest.h>

#include "game/ranking/photo_address.hpp"
#include "game/ranking/player_name.hpp"

namespace orchard {
namespace {

// The order matters: ";;;" is not empty as stored and becomes so only after stripping, so a test
// for emptiness made first would miss it. A carriage return is no separator and stays in the name.
TEST(PlayerName, SeparatorsGoFirstThenAnEmptyNameIsPostedAsNoName) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"Anna", "Anna", "Anna"},
      {"a;b\nc", "abc", "abc"},
      {";;;", "", "NoName"},
      {"\n", "", "NoName"},
      {"", "", "NoName"},
      {"张;三\r", "张三\r", "张三\r"},
  };
  for (const auto& [stored, stripped, posted] : cases) {
    EXPECT_EQ(StripRecordSeparators(stored), stripped) << stored;
    EXPECT_EQ(NameToPost(stored), posted) << stored;
  }
}

// The length limit is checked from both sides, 128 and 129 characters. The refused names hold
// characters that would change the meaning of an address, such as "/", "?", "#" and "%", or are
// empty.
TEST(PhotoAddress, OnlyNamesTheServerItselfAllowsArePhotoNames) {
  EXPECT_TRUE(IsPublishedPhotoName("p0123456789abcdef0123456789abcdef"));
  EXPECT_TRUE(IsPublishedPhotoName("a.b_c-D9"));
  EXPECT_TRUE(IsPublishedPhotoName(std::string(128, 'x')));
  EXPECT_FALSE(IsPublishedPhotoName(std::string(129, 'x')));
  for (const char* bad : {"", "../secret", "a/b", "a b", "a?x=1", "a#b", "a%2e", "名字", "a\r", "a;b"})
    EXPECT_FALSE(IsPublishedPhotoName(bad)) << bad;
}

}  // namespace
}  // namespace orchard
