// The built browser game served from the score server's own origin (--web-root DIR): the page, the script,
// the wasm and the packed files, so one process hands out the game and its leaderboard.
#pragma once

#include <filesystem>
#include <string_view>

#include "server/service/score_service.hpp"

namespace orchard::server {

// Answers a GET of `path` (the target without its query) from `root`, which must be an existing folder.
// "/" is "/index.html". Only plain names are served: each path segment made of letters, digits, '-', '_' and
// '.', not starting with '.', the last ending in a known extension; anything else, a missing file and a
// file reached through a link out of `root` are 404. The reply carries its type (application/wasm for
// .wasm); a precompressed "<file>.br" or "<file>.gz" beside the file is sent instead when `acceptEncoding`
// allows it. Content-hashed names ("name.<8 or more hex digits>.ext") may be cached for a year, every other
// file (the page first) is revalidated each time. Throws RequestError.
ServiceReply ServeWebFile(const std::filesystem::path& root, std::string_view path, std::string_view acceptEncoding);

}  // namespace orchard::server
