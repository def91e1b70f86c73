#pragma once
// The text of the board replies ("GetScore.php", "GetMyScore.php"), cut into records and fields: the one
// parser every ranking caller reads replies with.
//
// "null" (exactly) or the empty text means no data. Any other text loses its trailing line feeds and is
// cut at each line feed into records, and each record at each ";" into fields, numbered from 0; there is
// no quoting, and a carriage return is an ordinary character. A caller walks the records in order and
// stops at the first one that does not give what it reads (a missing field, a number that is not one, an
// avatar number above the built-in avatars): what earlier records did stays, nothing after happens.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orchard {

// A decimal integer that fits in 32 bits, with blanks (space, tab, CR, VT, FF) allowed before and after and
// one leading "+" or "-"; nothing else.
std::optional<int32_t> ParseRecordNumber(std::string_view text);

class BoardRecord {
 public:
  explicit BoardRecord(std::vector<std::string> fields) : fields_(std::move(fields)) {}

  std::size_t fieldCount() const { return fields_.size(); }
  // Field `index` as it came; nothing when the record is shorter.
  std::optional<std::string_view> Text(std::size_t index) const;
  // Field `index` read by ParseRecordNumber; nothing when missing or not a number.
  std::optional<int32_t> Number(std::size_t index) const;
  // An avatar number (0 or less: the player's own photo; n ≥ 1: built-in avatar n); nothing when missing,
  // not a number, or above `builtInAvatars`.
  std::optional<int32_t> Avatar(std::size_t index, std::size_t builtInAvatars) const;

 private:
  std::vector<std::string> fields_;
};

struct BoardReply {
  bool noData = true;
  std::vector<BoardRecord> records;  // in reply order; empty when noData
};

BoardReply ParseBoardReply(std::string_view text);

// The post's reply: stored only when the text is exactly "Done".
bool IsPostConfirmed(std::string_view reply);

}  // namespace orchard
