// The one check of a request body's declared type.
#pragma once

#include <string_view>

namespace orchard::server {

// Throws RequestError (415) unless `contentType` (a Content-Type header value) names `expected`, in any letter
// case, with or without parameters ("; charset=UTF-8"): a body of any other type, or of none, was not sent by
// the game for this path.
void RequireContentType(std::string_view contentType, std::string_view expected);

}  // namespace orchard::server
