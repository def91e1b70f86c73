#pragma once
// The desktop HttpClient over one libcurl multi handle. Poll runs curl_multi_perform, which never blocks
// (name lookups run on curl's resolver thread). https:// verifies the peer and host name against the system
// trust store. A redirect is followed only within the request's origin (scheme, host and port: never to another
// server, never from https to http; at most 5); any other is a failed request with an empty reply. file:// is
// served to GET only. A reply body larger than maxBodyBytes fails the transfer, so a wrong server cannot fill memory.
// The wall-clock limits are only a backstop: the game gives up on requests by its own clock, polled.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/net/http_client.hpp"

namespace orchard {

class Trace;

struct CurlHttpClientOptions {
  std::size_t maxBodyBytes = 8 * 1024 * 1024;
  long connectTimeoutSeconds = 30;
  long transferTimeoutSeconds = 120;
};

class CurlHttpClient : public HttpClient {
 public:
  // `trace` (may be null) gets one "http" line per request as it is sent; it must outlive the client.
  explicit CurlHttpClient(Trace* trace, CurlHttpClientOptions options = {});
  ~CurlHttpClient() override;

  std::unique_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<FormField>& fields) override;
  std::unique_ptr<HttpRequest> PostJson(const std::string& url, const std::string& body) override;
  std::unique_ptr<HttpRequest> PostFile(const std::string& url, const UploadFile& file) override;
  std::unique_ptr<HttpRequest> Get(const std::string& url) override;
  void Poll() override;
  std::size_t RunningCount() const override;

 private:
  struct Core;
  // The handle a caller holds; its stop releases the transfer if the client still exists.
  std::unique_ptr<HttpRequest> Track(std::uint64_t id);

  std::shared_ptr<Core> core_;
  Trace* trace_;
};

}  // namespace orchard
