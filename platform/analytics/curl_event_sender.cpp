/*
 * Posts one JSON batch at a time through libcurl's multi interface, without blocking for the
 * reply. Start copies the body and queues the request; the transfer advances only inside Poll,
 * which must therefore be called repeatedly. Poll gives each outcome once, and only then may Start
 * be called again: during a transfer it throws.
 */
#include "platform/analytics/curl_event_sender.hpp"

#include <curl/curl.h>

#include <stdexcept>

namespace orchard {

struct CurlEventSender::Handles {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  ~Handles() {
    // The easy handle leaves the multi handle before either is cleaned up, and the header list it
    // points at is freed after it.
    if (easy) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    if (headers) curl_slist_free_all(headers);
    if (multi) curl_multi_cleanup(multi);
  }
};

namespace {

// libcurl takes any return other than the byte count as a write error and ends the transfer.
std::size_t KeepReply(char* data, std::size_t size, std::size_t count, void* reply) {
  static_cast<std::string*>(reply)->append(data, size * count);
  return size * count;
}

}  // namespace

CurlEventSender::CurlEventSender(std::string url) : url_(std::move(url)), handles_(std::make_unique<Handles>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  handles_->multi = curl_multi_init();
  if (!handles_->multi) throw std::runtime_error("analytics: libcurl could not start");
  handles_->headers = curl_slist_append(nullptr, "Content-Type: application/json");
}

CurlEventSender::~CurlEventSender() = default;

void CurlEventSender::Start(const std::string& body) {
  if (inFlight_) throw std::logic_error("CurlEventSender::Start while a batch is in flight");
  // CURLOPT_POSTFIELDS keeps the pointer without copying, so the body must live in a member until
  // the transfer ends.
  body_ = body;
  reply_.clear();
  if (handles_->easy) {
    curl_multi_remove_handle(handles_->multi, handles_->easy);
    curl_easy_cleanup(handles_->easy);
  }
  CURL* easy = handles_->easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handles_->headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepReply);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply_);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 15'000L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 5'000L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_multi_add_handle(handles_->multi, easy);
  inFlight_ = true;
}

std::optional<SendOutcome> CurlEventSender::Poll() {
  if (!inFlight_) return std::nullopt;
  int running = 0;
  curl_multi_perform(handles_->multi, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(handles_->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    inFlight_ = false;
    // Without a completed exchange there is no status to judge, so libcurl's error text is the
    // detail; an HTTP error status goes through OutcomeOfStatus instead.
    if (message->data.result != CURLE_OK)
      return SendOutcome{SendOutcome::Kind::kFailed, curl_easy_strerror(message->data.result)};
    long status = 0;
    curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    return OutcomeOfStatus(status, "HTTP " + std::to_string(status) + (reply_.empty() ? "" : ": " + reply_.substr(0, 200)));
  }
  return std::nullopt;
}

}  // namespace orchard
