/*
 * Translates texts by lookup: the digits are taken out to form a key, the key is looked up in the
 * chosen language, and the digits are put back into the entry found. Load checks a whole JSON file
 * and hands its entries to Add, which replaces that language's map. Add and Choose raise the
 * generation that texts compare to know when to look their words up again. A language has to be
 * added before it can be chosen, even though one is already set at the start.
 */
#include "platform/ui/text_catalogue.hpp"

#include <fstream>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace orchard {

namespace {

constexpr std::string_view kNumber = "{n}";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The key of `text` and the runs of digits it took out, in order.
std::string KeyAndNumbers(std::string_view text, std::vector<std::string_view>* numbers) {
  std::string key;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      key += text[i++];
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // The views point into the caller's text and are valid only as long as it lives; Shown uses
    // them up before it returns.
    if (numbers) numbers->push_back(text.substr(start, i - start));
    key += kNumber;
  }
  return key;
}

// Fills each {n} of `pattern` with the next of `numbers`.
template <class Numbers>
std::string Filled(std::string_view pattern, const Numbers& numbers) {
  std::string out;
  auto next = std::begin(numbers);
  for (std::size_t i = 0; i < pattern.size();) {
    // Numbers are used strictly in order: "{n}/{n}" with 3 and 10 gives "3/10". Once they run out
    // a further {n} is copied as it stands, and numbers left over are dropped.
    if (pattern.substr(i, kNumber.size()) == kNumber && next != std::end(numbers)) {
      out += *next++;
      i += kNumber.size();
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

// Tells the browser page the language, so that its own messages follow the game's.
void TellPage([[maybe_unused]] const std::string& language) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (window.orchardLanguage) window.orchardLanguage(UTF8ToString($0)); }, language.c_str());
#endif
}

}  // namespace

void TextCatalogue::Load(const std::string& language, const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw TextCatalogueError(file.string() + ": cannot be read");
  // With exceptions turned off a syntax error yields a discarded value, so the check below can
  // report it with the file's name.
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object())
    throw TextCatalogueError(file.string() + ": not a JSON object of keys to texts");
  // Entries are collected apart and added at the end, so a file that fails halfway leaves the
  // language's present entries untouched.
  std::map<std::string, std::string> entries;
  for (const auto& [key, text] : json.items()) {
    if (!text.is_string()) throw TextCatalogueError(file.string() + ": \"" + key + "\": the text is not a string");
    // Lookups use keys with {n}, so an entry under "关卡 12" could never be found. A proper key
    // comes out of KeyOf unchanged.
    if (KeyOf(key) != key) throw TextCatalogueError(file.string() + ": \"" + key + "\": a key writes its numbers {n}");
    entries.emplace(key, text.get<std::string>());
  }
  Add(language, std::move(entries));
}

void TextCatalogue::Add(const std::string& language, std::map<std::string, std::string> entries) {
  catalogues_[language] = std::move(entries);
  ++generation_;
}

void TextCatalogue::Choose(const std::string& language) {
  // Checked before anything changes, so a failed choice keeps the current language.
  if (!catalogues_.count(language)) throw TextCatalogueError("no catalogue of the language \"" + language + "\"");
  if (language == language_) return;
  language_ = language;
  ++generation_;
  TellPage(language_);
}

std::vector<std::string> TextCatalogue::languages() const {
  std::vector<std::string> names;
  for (const auto& [language, entries] : catalogues_) names.push_back(language);
  return names;
}

std::string TextCatalogue::Shown(const std::string& text) const {
  // A text such as "12/30" is returned without a lookup, so it needs no entry.
  if (!HasWords(text)) return text;
  std::vector<std::string_view> numbers;
  const std::string key = KeyAndNumbers(text, &numbers);
  const std::string* entry = Find(language_, key);
  return entry ? Filled(*entry, numbers) : text;
}

// The pointer leads into the stored map, so it must not be kept across an Add that replaces this
// language.
const std::string* TextCatalogue::Find(const std::string& language, const std::string& key) const {
  const auto catalogue = catalogues_.find(language);
  if (catalogue == catalogues_.end()) return nullptr;
  const auto entry = catalogue->second.find(key);
  return entry == catalogue->second.end() ? nullptr : &entry->second;
}

std::string TextCatalogue::KeyOf(std::string_view text) { return KeyAndNumbers(text, nullptr); }

bool TextCatalogue::HasWords(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // A lead byte and its continuation bytes: kana, the CJK ideographs and Hangul are letters.
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    // Keeps the payload bits of the lead byte. For "小" (E5 B0 8F) the length is 3 and the mask
    // 0x0F, which leaves 5; the two continuation bytes then build 0x170 and 0x5C0F, inside the
    // first range below.
    char32_t code = byte & (0x7F >> length);
    // The size check keeps a sequence cut short at the end of the text from being read past its
    // end.
    for (int k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // The range starts above the CJK punctuation at 0x3000 to 0x303F, so a lone "。" does not count
    // as a word.
    if ((code >= 0x3040 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF)) return true;
    i += length;
  }
  return false;
}

std::string WithNumbers(std::string_view pattern, std::initializer_list<long long> numbers) {
  std::vector<std::string> digits;
  // A minus sign goes in with its number: -3 in "{n}" gives "-3", whose own key is "-{n}".
  for (long long number : numbers) digits.push_back(std::to_string(number));
  return Filled(pattern, digits);
}

}  // namespace orchard
