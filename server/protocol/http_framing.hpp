// The checks of raw request bytes that the HTTP parser leaves to its user: header lines folded onto the
// next line (obs-fold), chunk lines ending in a bare LF, the target of a request line not yet parsed, and
// the origin form of an absolute-form target.
#pragma once

#include <string_view>

namespace orchard::server {

// True when a header line in `bytes` (a request's start, up to the blank line that ends its header, or all
// of it when that has not come yet) continues on the next one: a CRLF followed by a space or a tab.
bool HasFoldedHeaderLine(std::string_view bytes);

// True when `bytes`, the unparsed rest of a chunked body, holds an LF that no CR precedes.
bool HasBareLineFeed(std::string_view bytes);

// The target of the request line that `bytes` start with ("GET /x HTTP/1.1" gives "/x"), in origin form;
// empty when the line has not come whole.
std::string_view RequestTargetOf(std::string_view bytes);

// "http://host/path?q" and "https://host" become "/path?q" and "/"; any other target is returned as it is.
std::string_view OriginFormOf(std::string_view target);

}  // namespace orchard::server
