// The catalogues of the game's words: a text found under its key with its numbers filled back in order, texts
// without letters or without an entry shown as they are, the language chosen, and catalogue files that are
// refused with the file and the key named.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/text_catalogue.hpp"
#include "testing/scratch_directory.hpp"

namespace orchard {
namespace {

TextCatalogue English() {
  TextCatalogue catalogue;
  // The Chinese entries map keys to themselves, so with Chinese chosen a text comes back unchanged
  // even though it has an entry.
  catalogue.Add(TextCatalogue::kChinese, {{"关卡 {n}", "关卡 {n}"}, {"{n} – {n}级", "{n} – {n}级"}, {"好的", "好的"}});
  // The second entry moves the word from the end to the front while the numbers keep their order:
  // "100 – 500级" has the key "{n} – {n}级" and shows as "Level 100 – 500".
  catalogue.Add(TextCatalogue::kEnglish, {{"关卡 {n}", "Level {n}"}, {"{n} – {n}级", "Level {n} – {n}"}, {"好的", "OK"}});
  catalogue.Choose(TextCatalogue::kEnglish);
  return catalogue;
}

TEST(TextCatalogue, ShowsEachTextInTheChosenLanguageWithItsNumbersInOrder) {
  const TextCatalogue catalogue = English();
  struct Case {
    const char* text;
    const char* shown;
  };
  for (const Case& c : {Case{"关卡 12", "Level 12"}, Case{"100 – 500级", "Level 100 – 500"}, Case{"好的", "OK"},
                        Case{"关卡 1000000", "Level 1000000"},
                        Case{"+200", "+200"},                        // no letters: no entry needed
                        Case{"×", "×"}, Case{"", ""},
                        Case{"没有这个", "没有这个"},                // no entry: as it is
                        Case{"好的 3", "好的 3"}})                   // another key than "好的"
    EXPECT_EQ(catalogue.Shown(c.text), c.shown) << c.text;
}

TEST(TextCatalogue, ChoosingALanguageBumpsTheGenerationAndAnUnknownOneIsRefused) {
  TextCatalogue catalogue = English();
  // English() has already chosen a language, so the generation is compared with this starting
  // value, not with a fixed number.
  const int generation = catalogue.generation();
  catalogue.Choose(TextCatalogue::kEnglish);
  EXPECT_EQ(catalogue.generation(), generation) << "the same language: nothing to draw again";
  catalogue.Choose(TextCatalogue::kChinese);
  EXPECT_GT(catalogue.generation(), generation);
  EXPECT_EQ(catalogue.Shown("关卡 3"), "关卡 3");
  EXPECT_THROW(catalogue.Choose("fr"), TextCatalogueError);
  // The refused choice leaves the earlier one in force.
  EXPECT_EQ(catalogue.language(), TextCatalogue::kChinese);
}

TEST(TextCatalogue, KeysAndWords) {
  // A whole run of digits becomes one {n}, so 50 and 22 give one placeholder apiece, not one per
  // digit.
  EXPECT_EQ(TextCatalogue::KeyOf("你需要50"), "你需要{n}");
  EXPECT_EQ(TextCatalogue::KeyOf("1 – 22"), "{n} – {n}");
  EXPECT_TRUE(TextCatalogue::HasWords("Level"));
  // One character such as 倍 among digits and symbols is enough to count as words.
  EXPECT_TRUE(TextCatalogue::HasWords("3倍 ▶"));
  EXPECT_FALSE(TextCatalogue::HasWords("-0 … ??? ×"));
  EXPECT_EQ(WithNumbers("{n} 金币?", {10}), "10 金币?");
  // The second minus sign belongs to the number -2; the dash before it comes from the text.
  EXPECT_EQ(WithNumbers("{n} – {n}", {1, -2}), "1 – -2");
}

TEST(TextCatalogue, AFileThatIsNoObjectOfTextsIsRefusedNamingTheFileAndTheKey) {
  const testing::ScratchDirectory scratch{"orchard-text-catalogue"};
  struct Case {
    const char* content;
    const char* named;
  };
  // The third file is refused because KeyOf turns digits into {n}, so a key holding a literal 1
  // could never be found. The last is JSON cut short, reported like the array.
  for (const Case& c : {Case{"[\"好的\"]", "not a JSON object"}, Case{"{\"好的\": 1}", "\"好的\": the text is not a string"},
                        Case{"{\"关卡 1\": \"Level 1\"}", "\"关卡 1\": a key writes its numbers {n}"},
                        Case{"{\"好的\": ", "not a JSON object"}}) {
    const auto file = scratch.path() / "en.json";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // Load reads it. Opening it again empties the previous case's file.
    std::ofstream(file) << c.content;
    TextCatalogue catalogue;
    try {
      catalogue.Load(TextCatalogue::kEnglish, file);
      // This records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.content << " was taken";
    } catch (const TextCatalogueError& error) {
      EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
  }
  TextCatalogue catalogue;
  EXPECT_THROW(catalogue.Load(TextCatalogue::kEnglish, scratch.path() / "missing.json"), TextCatalogueError);
}

}  // namespace
}  // namespace orchard
