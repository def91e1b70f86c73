#pragma once
// The game's door to HTTP: requests are started at once and finish in a later Poll, which the app runs once a
// frame, so no frame ever waits on the network. Desktop builds use CurlHttpClient; a browser build puts its
// fetch adapter behind the same interface. Every request is traced as it is sent ("http" lines).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http_request.hpp"

namespace orchard {

class Trace;

// A form field; fields are sent in the order given, encoded as application/x-www-form-urlencoded (UTF-8).
struct FormField {
  std::string name;
  std::string value;
};

// The single file part of a multipart/form-data POST.
struct UploadFile {
  std::string fieldName;
  std::string fileName;
  std::string contentType;
  std::vector<std::uint8_t> content;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // POST of `fields` to `url`.
  virtual std::unique_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<FormField>& fields) = 0;
  // POST of `body` to `url` as application/json.
  virtual std::unique_ptr<HttpRequest> PostJson(const std::string& url, const std::string& body) = 0;
  // POST of one file part to `url`.
  virtual std::unique_ptr<HttpRequest> PostFile(const std::string& url, const UploadFile& file) = 0;
  // GET of an http://, https:// or file:// address.
  virtual std::unique_ptr<HttpRequest> Get(const std::string& url) = 0;

  // Moves every transfer on without blocking and marks the finished ones done. Once a frame.
  virtual void Poll() = 0;
  // Transfers started and neither finished nor released.
  virtual std::size_t RunningCount() const = 0;
};

// The platform's client: libcurl on desktop (curl_http_client.cpp), the browser's fetch in the browser build
// (fetch_http_client.cpp). `trace` (may be null) gets the "http" lines and must outlive the client.
std::unique_ptr<HttpClient> MakeHttpClient(Trace* trace);

}  // namespace orchard
