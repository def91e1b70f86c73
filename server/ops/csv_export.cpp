/*
 * Writes the board row by row as CSV, passing every value, numbers included, through the same
 * quoting function.
 */
#include "server/ops/csv_export.hpp"

namespace orchard::server {

// Inner quotes are doubled and the "'" goes inside the opening quote: =A"1 becomes "'=A""1". Empty
// text gives "".
std::string CsvCell(std::string_view text) {
  std::string cell = "\"";
  if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' || text[0] == '\t' ||
                        text[0] == '\r')) {
    cell += '\'';
  }
  for (char c : text) {
    if (c == '"') cell += '"';
    cell += c;
  }
  cell += '"';
  return cell;
}

void WriteBoardCsv(const Board& board, std::ostream& out) {
  out << "\"position\",\"photo_name\",\"name\",\"score\",\"weapon\",\"avatar\"\r\n";
  board.VisitInOrder([&out](const Board::Row& row) {
    out << CsvCell(std::to_string(row.position)) << ',' << CsvCell(row.photoName) << ',' << CsvCell(row.name) << ','
        << CsvCell(std::to_string(row.score)) << ',' << CsvCell(std::to_string(row.weapon)) << ','
        << CsvCell(std::to_string(row.avatar)) << "\r\n";
  });
}

}  // namespace orchard::server
