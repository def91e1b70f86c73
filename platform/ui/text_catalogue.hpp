#pragma once
// The game's words in each language. A catalogue maps a key to the text shown in its language; the key is
// the text as the game writes it (in the scene and the code: the Chinese catalogue's own words), with each
// run of digits written {n}, so "关卡 12" is found under "关卡 {n}" and shown as "Level 12". The catalogues
// are JSON files (assets/texts/<language>.json), each one object of keys to texts.
//
// A service of the runtime: a Text that is `catalogued` draws Shown(text) when the service is there. The
// chosen language starts as Chinese; choosing another bumps generation(), so every text on screen draws
// again in the new words at the next frame. Until a Chinese catalogue is added, every text shows as it is.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orchard {

struct TextCatalogueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TextCatalogue {
 public:
  static constexpr const char* kChinese = "zh";
  static constexpr const char* kEnglish = "en";

  // Reads `file` as the catalogue of `language`; throws TextCatalogueError naming the file (and the key) for
  // a file that cannot be read or is not a JSON object of strings under keys as KeyOf gives them.
  void Load(const std::string& language, const std::filesystem::path& file);
  // Adds (or replaces) one language's entries, keys as KeyOf gives them.
  void Add(const std::string& language, std::map<std::string, std::string> entries);

  // Chooses the language the texts are shown in; an unknown language throws TextCatalogueError.
  void Choose(const std::string& language);
  const std::string& language() const { return language_; }
  std::vector<std::string> languages() const;
  // Grows at each choice that changes the language.
  int generation() const { return generation_; }

  // `text` in the chosen language: the entry of KeyOf(text) with its {n} filled by the text's numbers in
  // order. A text with no letters (numbers, signs) or with no entry in that language is shown as it is.
  std::string Shown(const std::string& text) const;
  // The entry of `key` in `language`, or none.
  const std::string* Find(const std::string& language, const std::string& key) const;

  // The key of a text: each run of ASCII digits replaced by {n}.
  static std::string KeyOf(std::string_view text);
  // Whether a text has a letter to say (an ASCII or CJK letter): only those need entries.
  static bool HasWords(std::string_view text);

 private:
  std::map<std::string, std::map<std::string, std::string>> catalogues_;
  std::string language_ = kChinese;
  int generation_ = 0;
};

// `pattern` with its {n} filled by `numbers` in order, as the game writes a text with numbers in it (the
// pattern is the text's key). A {n} left over stays as it is.
std::string WithNumbers(std::string_view pattern, std::initializer_list<long long> numbers);

}  // namespace orchard
