// The board as CSV for operators: every field quoted, and cells a spreadsheet would run as a formula
// (starting with =, +, -, @, tab or carriage return) made inert with a leading "'". Device ids are never
// written: a player is named by the public photo name.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "server/board/board.hpp"

namespace orchard::server {

std::string CsvCell(std::string_view text);

// Writes a header line and one line per player, in board order, lines ended by "\r\n".
void WriteBoardCsv(const Board& board, std::ostream& out);

}  // namespace orchard::server
