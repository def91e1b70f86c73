/*
 * Cuts one uploaded file out of a multipart/form-data body, refusing with a 400 at the first
 * departure from the expected shape. ParseSingleFilePart takes the boundary from the Content-Type,
 * then moves one offset forward through the body: opening delimiter, part headers, content,
 * closing delimiter. One parameter reader serves both the Content-Type and the
 * Content-Disposition, so the same quoting and repeat rules hold for both. The steps work on views
 * into the caller's buffers, while the result holds its own copies and can outlive them.
 */
#include "server/protocol/multipart_parser.hpp"

#include <cctype>
#include <optional>

#include "server/protocol/request_error.hpp"

namespace orchard::server {
namespace {

constexpr std::size_t kMaxBoundary = 70;  // the longest boundary multipart allows
constexpr int kMaxPartHeaders = 8;

// The cast is needed because std::tolower is undefined for negative values, which bytes from 0x80
// up become where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Reads `;`-separated parameters (`key=token` or `key="quoted"`) after the first item of a header value
// and returns the value of `wanted`, if present. Throws on a malformed parameter.
std::optional<std::string> Parameter(std::string_view header, std::string_view wanted, std::string_view what) {
  std::size_t at = header.find(';');
  std::optional<std::string> found;
  while (at != std::string_view::npos && at < header.size()) {
    ++at;
    while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) ++at;
    // A trailing ";" also leads here: nothing follows it, so no "=" is found and the header is
    // refused.
    const std::size_t equals = header.find('=', at);
    if (equals == std::string_view::npos) throw BadRequest(std::string(what) + ": parameter without \"=\"");
    // The key is lowered but `wanted` is not, so callers must pass `wanted` in lower case.
    const std::string key = Lower(Trim(header.substr(at, equals - at)));
    std::string value;
    at = equals + 1;
    if (at < header.size() && header[at] == '"') {
      const std::size_t close = header.find('"', at + 1);
      if (close == std::string_view::npos) throw BadRequest(std::string(what) + ": unterminated quoted parameter");
      value = std::string(header.substr(at + 1, close - at - 1));
      at = close + 1;
      // The search for the next ";" resumes after the closing quote, so one inside the quotes
      // stays in the value: name="a;b" gives a;b.
      at = header.find(';', at);
    } else {
      const std::size_t semicolon = header.find(';', at);
      value = std::string(Trim(header.substr(at, semicolon == std::string_view::npos ? std::string_view::npos
                                                                                     : semicolon - at)));
      at = semicolon;
    }
    if (key == wanted) {
      // An empty value counts as found too, so name=""; name="x" is a repeat. The loop runs on
      // after a match, which is how repeats and malformed later parameters are noticed.
      if (found) throw BadRequest(std::string(what) + ": parameter \"" + key + "\" is repeated");
      found = std::move(value);
    }
  }
  return found;
}

std::string Boundary(std::string_view contentType) {
  const std::size_t semicolon = contentType.find(';');
  // Without a ";" the position is npos and substr takes the whole header.
  if (Lower(Trim(contentType.substr(0, semicolon))) != "multipart/form-data") {
    throw BadRequest("upload: Content-Type must be multipart/form-data");
  }
  std::optional<std::string> boundary = Parameter(contentType, "boundary", "upload Content-Type");
  if (!boundary || boundary->empty() || boundary->size() > kMaxBoundary) {
    throw BadRequest("upload: Content-Type has no valid boundary");
  }
  return *boundary;
}

}  // namespace

MultipartFile ParseSingleFilePart(std::string_view contentType, std::string_view body) {
  const std::string delimiter = "--" + Boundary(contentType);
  // substr shortens to what is there, so a body smaller than the delimiter fails the comparison
  // instead of being read past its end.
  if (body.substr(0, delimiter.size() + 2) != delimiter + "\r\n") {
    throw BadRequest("upload: body does not open with the boundary");
  }
  std::size_t at = delimiter.size() + 2;

  std::optional<std::string> disposition;
  for (int count = 0;; ++count) {
    const std::size_t lineEnd = body.find("\r\n", at);
    if (lineEnd == std::string_view::npos) throw BadRequest("upload: part headers are not terminated");
    const std::string_view line = body.substr(at, lineEnd - at);
    at = lineEnd + 2;
    if (line.empty()) break;
    // The blank line is tested first, so eight headers and then the blank line pass, while a ninth
    // header is refused.
    if (count == kMaxPartHeaders) throw BadRequest("upload: too many part headers");
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) throw BadRequest("upload: part header without \":\"");
    if (Lower(Trim(line.substr(0, colon))) == "content-disposition") {
      if (disposition) throw BadRequest("upload: Content-Disposition is repeated");
      disposition = std::string(Trim(line.substr(colon + 1)));
    }
  }
  if (!disposition) throw BadRequest("upload: part has no Content-Disposition");
  if (Lower(Trim(std::string_view(*disposition).substr(0, disposition->find(';')))) != "form-data") {
    throw BadRequest("upload: Content-Disposition must be form-data");
  }
  std::optional<std::string> name = Parameter(*disposition, "name", "upload Content-Disposition");
  std::optional<std::string> fileName = Parameter(*disposition, "filename", "upload Content-Disposition");
  if (!name || !fileName) throw BadRequest("upload: the part must carry a name and a filename");

  // The line break before a delimiter belongs to the delimiter, so it is searched for as one piece
  // and stays out of the file's content.
  const std::string closing = "\r\n" + delimiter;
  const std::size_t contentEnd = body.find(closing, at);
  if (contentEnd == std::string_view::npos) throw BadRequest("upload: closing boundary is missing");
  // Only "--" after the delimiter marks the end of the body; a further part would have a line
  // break here. A body that stops right at the delimiter yields an empty view and is refused as
  // well.
  if (body.substr(contentEnd + closing.size(), 2) != "--") {
    throw BadRequest("upload: the body must hold exactly one part");
  }
  return MultipartFile{std::move(*name), std::move(*fileName), std::string(body.substr(at, contentEnd - at))};
}

}  // namespace orchard::server
