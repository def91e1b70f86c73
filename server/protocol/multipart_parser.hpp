// Strict parsing of a multipart/form-data body that must hold exactly one file part.
#pragma once

#include <string>
#include <string_view>

namespace orchard::server {

struct MultipartFile {
  std::string fieldName;  // the "name" of the part's Content-Disposition
  std::string fileName;   // its "filename", exactly as sent (no path is stripped)
  std::string content;
};

// `contentType` must be multipart/form-data with a boundary; the body must open with the first delimiter
// (no preamble), hold one part with a form-data Content-Disposition carrying a name and a filename, and
// end with the closing delimiter (an epilogue after it is ignored). Throws RequestError (400) naming what
// failed otherwise, a second part included.
MultipartFile ParseSingleFilePart(std::string_view contentType, std::string_view body);

}  // namespace orchard::server
