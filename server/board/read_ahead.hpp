// Reading the next pages of records while the board takes in the last: the store's reading and the
// board's building then run side by side at start, instead of one after the other.
#pragma once

#include <functional>
#include <span>

#include "server/store/score_store.hpp"

namespace orchard::server {

using RecordPages = std::function<void(std::span<const PlayerRecord>)>;

// Runs `read(sink)` on a thread of its own and hands each page it gives the sink to `take`, in order, on
// the calling thread; the reader runs at most a few pages ahead. Returns when `read` has returned and
// every page is taken. An exception of `read` is rethrown here once the pages before it are taken; one
// of `take` stops the reader at its next page and is rethrown.
void ReadAhead(const std::function<void(const RecordPages&)>& read, const RecordPages& take);

}  // namespace orchard::server
