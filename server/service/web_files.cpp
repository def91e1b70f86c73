/*
 * Turns a request path into a reply holding a file's bytes, or throws a 404 RequestError. The path
 * is checked as text first, segment by segment, and its last name picks the content type; only
 * then is the disk touched. ReadInside then resolves links and checks that the real file still
 * lies under the canonical root. Packed siblings are tried before the plain file. Nothing is kept
 * between calls, so a request reads its file anew.
 */
#include "server/service/web_files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "server/protocol/request_error.hpp"

namespace orchard::server {
namespace {

constexpr std::size_t kMaxPathLength = 256;

struct FileType {
  std::string_view extension;
  std::string_view contentType;
};

// Also the list of what may be served: a name that ends in none of these is a 404. No extension
// here is the ending of another, so the order does not matter.
constexpr std::array kTypes{
    FileType{".html", "text/html; charset=utf-8"},
    FileType{".js", "text/javascript; charset=utf-8"},
    FileType{".wasm", "application/wasm"},
    FileType{".data", "application/octet-stream"},
    FileType{".json", "application/json"},
    FileType{".webmanifest", "application/manifest+json"},
    FileType{".css", "text/css; charset=utf-8"},
    FileType{".png", "image/png"},
    FileType{".svg", "image/svg+xml"},
    FileType{".ttf", "font/ttf"},
};

std::optional<std::string_view> TypeOf(std::string_view name) {
  for (const FileType& type : kTypes)
    if (name.size() > type.extension.size() && name.ends_with(type.extension)) return type.contentType;
  return std::nullopt;
}

// Refusing a leading dot shuts out "." and ".." along with hidden names. '%' is not in the set, so
// an escaped path is refused, never decoded.
bool IsPlainSegment(std::string_view segment) {
  if (segment.empty() || segment.front() == '.') return false;
  return std::all_of(segment.begin(), segment.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
  });
}

// "name.3f2a9c1d.wasm": a part of 8 or more hex digits between two dots.
bool IsContentHashed(std::string_view name) {
  // The dot that closes one part opens the next: "a.min.3f2a9c1d.js" tests "min", then "3f2a9c1d",
  // and succeeds. "name.wasm" has no second dot and fails.
  std::size_t start = name.find('.');
  while (start != std::string_view::npos) {
    const std::size_t end = name.find('.', start + 1);
    if (end == std::string_view::npos) return false;
    const std::string_view part = name.substr(start + 1, end - start - 1);
    if (part.size() >= 8 && std::all_of(part.begin(), part.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }))
      return true;
    start = end;
  }
  return false;
}

// Whether Accept-Encoding lists `coding` without "q=0".
bool Accepts(std::string_view header, std::string_view coding) {
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    // The rest is cut off before the item is judged, so each pass shortens the header and the loop
    // ends. "gzip;q=0, br" yields "gzip", which is refused, then "br".
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    std::string_view name = item.substr(0, semicolon);
    std::string_view parameters = semicolon == std::string_view::npos ? std::string_view() : item.substr(semicolon + 1);
    auto trim = [](std::string_view text) {
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      return text;
    };
    name = trim(name);
    parameters = trim(parameters);
    // Other weights only count as acceptance and are not ranked: "gzip;q=0.5" is accepted.
    const bool refused = parameters == "q=0" || parameters == "q=0.0" || parameters == "q=0.00" ||
                         parameters == "q=0.000";
    if (name == coding && !refused) return true;
  }
  return false;
}

std::optional<std::string> ReadInside(const std::filesystem::path& root, const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(file, error);
  if (error || !std::filesystem::is_regular_file(real, error)) return std::nullopt;
  // `root` must already be canonical, since this compares path text only. It works by whole
  // components: from "/srv/web", the file "/srv/web2/a.js" becomes "../web2/a.js" and is refused,
  // where a plain prefix test would let it through.
  const std::filesystem::path relative = real.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  std::ifstream in(real, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ServiceReply ServeWebFile(const std::filesystem::path& root, std::string_view path, std::string_view acceptEncoding) {
  if (path == "/") path = "/index.html";
  // The empty test has to come before front(), which is undefined on an empty view.
  if (path.size() > kMaxPathLength || path.empty() || path.front() != '/') throw RequestError(404, "no such file");
  std::filesystem::path relative;
  std::string_view rest = path.substr(1);
  std::string_view name;
  // Each pass takes one segment, and `name` keeps the last for the type and cache choices below.
  // "/a/b.js" gives "a", then "b.js"; "/a/" ends on an empty segment and is a 404.
  while (true) {
    const std::size_t slash = rest.find('/');
    name = rest.substr(0, slash);
    if (!IsPlainSegment(name)) throw RequestError(404, "not a plain file name");
    relative /= std::string(name);
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  const std::optional<std::string_view> type = TypeOf(name);
  if (!type) throw RequestError(404, "not a file type the game is served with");

  std::error_code error;
  const std::filesystem::path base = std::filesystem::canonical(root, error);
  if (error) throw RequestError(404, "no web root");
  const std::filesystem::path file = base / relative;
  // Vary is sent with the plain body too: one address can answer with different bytes, and a
  // shared cache must keep them apart.
  ServiceReply reply{200, std::string(*type), {}, {}, {{"Vary", "Accept-Encoding"},
                                                       {"X-Content-Type-Options", "nosniff"}}};
  reply.headers.emplace_back("Cache-Control", IsContentHashed(name) ? "public, max-age=31536000, immutable"
                                                                     : "no-cache");
  // Brotli wins whenever the client takes both. The content type stays that of the unpacked file,
  // and a missing sibling falls through to the next choice.
  for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    if (!Accepts(acceptEncoding, coding)) continue;
    if (std::optional<std::string> packed = ReadInside(base, file.string() + suffix)) {
      reply.body = std::move(*packed);
      reply.headers.emplace_back("Content-Encoding", coding);
      return reply;
    }
  }
  std::optional<std::string> body = ReadInside(base, file);
  if (!body) throw RequestError(404, "no such file");
  reply.body = std::move(*body);
  return reply;
}

}  // namespace orchard::server
