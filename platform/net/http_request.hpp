#pragma once
// One HTTP request as the game sees it: started by an HttpClient, finished by a later poll, read on the game
// thread. The handle owns the request: destroying it (or calling Abort) stops the transfer and releases it at
// once, so a routine that ends or gives up never gets a late answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/image/image.hpp"

namespace orchard {

// What a finished (or still running) transfer has produced; filled in by the adapter that runs it.
struct HttpTransfer {
  std::string method;
  std::string url;
  bool done = false;
  long status = 0;      // the HTTP status; 0 when no reply came (network error, file://)
  std::string error;    // a network-level failure in words; empty when the transfer worked
  std::string body;     // the reply's bytes, as they came
  // The decoded picture, made on first ask (see HttpRequest::picture).
  bool pictureTried = false;
  std::shared_ptr<const Image> picture;
  std::string pictureProblem;
};

class HttpRequest {
 public:
  // `stop` ends the transfer in its adapter; it is called once, at Abort or destruction, unless already done.
  HttpRequest(std::shared_ptr<HttpTransfer> transfer, std::function<void()> stop);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& url() const { return transfer_->url; }
  bool isDone() const { return transfer_->done; }
  long status() const { return transfer_->status; }
  // A network failure (unreachable, refused, reset, reply too large, a file that cannot be read); empty when
  // the reply arrived. An HTTP error status is not a network error: text requests still read the body.
  const std::string& error() const { return transfer_->error; }
  // The reply body (empty until done, and after a network error).
  const std::string& text() const { return transfer_->body; }
  // The body decoded as a PNG or JPEG picture, or nullptr: not done, a network error, an HTTP status of 400 or
  // more, or bytes that are no picture (pictureProblem() then says why).
  std::shared_ptr<const Image> picture() const;
  const std::string& pictureProblem() const;

  // Stops the transfer and releases it now; the request stays not done for good.
  void Abort();

 private:
  std::shared_ptr<HttpTransfer> transfer_;
  std::function<void()> stop_;
};

}  // namespace orchard
