// Text in Chinese and Latin through SDL2_ttf with the font the UI finds, bad input that must not crash, and
// the UTF-8 helpers the input field uses.
#include <gtest/gtest.h>

#include "platform/render/sprite.hpp"
#include "platform/ui/font_locator.hpp"
#include "platform/ui/sdl/ttf_text_rasterizer.hpp"

namespace orchard {
namespace {

// Counts the pixels whose alpha is above 128, so faint smoothed edges are left out and the tests
// compare solid glyph area.
int OpaquePixels(const SpritePicture& picture) {
  Image pixels = picture.Pixels(1);
  int count = 0;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) count += pixels.pixel(x, y).a > 128;
  return count;
}

class TextRendering : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so no test sees what another one
  // rendered.
  TtfTextRasterizer text{LocateFont(std::nullopt)};
};

TEST_F(TextRendering, DrawsChineseAndLatinGlyphs) {
  RenderedText chinese = text.Render("轰！未命中", {.fontSize = 48});
  ASSERT_TRUE(chinese.fill);
  // Five full-width glyphs at 48 pixels come to about 240; the bound of 160 leaves room for a font
  // with narrower glyphs.
  EXPECT_GT(chinese.width, 4 * 40) << "five wide glyphs";
  EXPECT_GT(OpaquePixels(*chinese.fill), 200);
  RenderedText latin = text.Render("Level 12", {.fontSize = 48, .outline = 3});
  ASSERT_TRUE(latin.fill && latin.outline);
  // An outline of 3 adds 3 pixels on the left and 3 on the right, while `width` stays that of the
  // fill alone.
  EXPECT_EQ(latin.outline->width(), latin.width + 6);
  EXPECT_GT(OpaquePixels(*latin.outline), OpaquePixels(*latin.fill));
}

TEST_F(TextRendering, WrapsToTheWidthItIsGiven) {
  RenderedText oneLine = text.Render("金币 金币 金币 金币", {.fontSize = 40});
  RenderedText wrapped = text.Render("金币 金币 金币 金币", {.fontSize = 40, .wrapWidth = 100});
  EXPECT_LE(wrapped.width, 100);
  // Each pair of characters is about 80 pixels wide at size 40, so two pairs cannot share a line
  // of 100. That makes about four lines, and more than twice the height of one is a loose bound
  // for them.
  EXPECT_GT(wrapped.height, 2 * oneLine.height);
}

TEST_F(TextRendering, MissingGlyphsAndBadBytesNeverFail) {
  // A four-byte character, a private-use one, bytes that cannot occur in UTF-8 with a lead byte
  // cut off at the end, and an encoded surrogate.
  for (const char* odd : {"\xF0\x9F\x98\x80 smile", "\xEE\x80\x80 private", "\xFF\xFE broken \xC3", "\xED\xA0\x80"}) {
    RenderedText rendered = text.Render(odd, {.fontSize = 32});
    EXPECT_TRUE(rendered.fill) << odd;
  }
  EXPECT_FALSE(text.Render("", {}).fill);
}

TEST(LaterFont, IsTakenAtTheFirstTextOnceItsFileIsWhole) {
  // The browser writes its names font after the first frame: until then, and while it is cut short, the
  // first font serves; then every text is to be drawn again.
  const FontFile first = LocateFont(std::nullopt);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orchard-later-font-test";
  std::filesystem::create_directories(folder);
  const std::filesystem::path later = folder / "names.ttf";
  // A run that stopped halfway may have left the file behind, and the first Render would then
  // already find a later font.
  std::filesystem::remove(later);
  TtfTextRasterizer text{first, later};
  EXPECT_TRUE(text.Render("小明", {.fontSize = 32}).fill);
  EXPECT_EQ(text.fontGeneration(), 0);
  std::filesystem::copy_file(first.path, later);
  // The file now exists but holds only its first 1000 bytes, so its mere presence must not be
  // enough to switch fonts.
  std::filesystem::resize_file(later, 1000);
  EXPECT_TRUE(text.Render("小明", {.fontSize = 32}).fill);
  EXPECT_EQ(text.fontGeneration(), 0) << "a font cut short was taken";
  // The shortened copy is still there, and copy_file reports an error for an existing target
  // without this option.
  std::filesystem::copy_file(first.path, later, std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(text.Render("小明", {.fontSize = 32}).fill);
  EXPECT_EQ(text.fontGeneration(), 1);
  EXPECT_TRUE(text.Render("小红", {.fontSize = 32}).fill);
  EXPECT_EQ(text.fontGeneration(), 1) << "the font is taken once";
  std::filesystem::remove_all(folder);
}

TEST(FontLocator, ASettingNamingAMissingFileIsAnError) {
  EXPECT_THROW(LocateFont(std::filesystem::path("/nonexistent/font.ttf")), std::runtime_error);
  EXPECT_TRUE(std::filesystem::exists(LocateFont(std::nullopt).path));
}

struct Utf8Case {
  const char* input;
  const char* valid;
};

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
  // One replacement stands for each bad byte, not for each bad sequence: the two overlong bytes
  // give two and the three surrogate bytes give three. "\xFF" and "b" are separate literals
  // because b is a hex digit and would otherwise be read into the escape.
  const Utf8Case cases[] = {
      {"abc", "abc"},
      {"王小明", "王小明"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC3", "\xEF\xBF\xBD"},                       // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(ValidUtf8(c.input), c.valid) << c.input;
}

TEST(Utf8, LimitsAndDropsWholeCharacters) {
  EXPECT_EQ(LimitCodePoints("王小明明亮", 4), "王小明明");
  EXPECT_EQ(LimitCodePoints("ab", 4), "ab");
  // A limit of 0 means no limit, not an empty result.
  EXPECT_EQ(LimitCodePoints("王小明", 0), "王小明");
  EXPECT_EQ(DropLastCodePoint("王小明"), "王小");
  // All four bytes of the last character go together; removing a single byte would leave a broken
  // sequence.
  EXPECT_EQ(DropLastCodePoint("a\xF0\x9F\x98\x80"), "a");
  EXPECT_EQ(DropLastCodePoint(""), "");
}

}  // namespace
}  // namespace orchard
