/*
 * Fits an HTTP request to the Start and Poll contract: Start posts the body and sets a deadline,
 * and Poll reports one outcome when the request ends or the deadline passes. request_ is set only
 * while a send is in flight, so it also serves as the busy flag.
 */
#include "platform/analytics/http_event_sender.hpp"

#include <stdexcept>

#include "platform/net/http_client.hpp"

namespace orchard {
namespace {

constexpr std::chrono::seconds kReplyWithin{15};

}  // namespace

HttpEventSender::HttpEventSender(HttpClient& client, std::string url) : client_(client), url_(std::move(url)) {}

HttpEventSender::~HttpEventSender() = default;

void HttpEventSender::Start(const std::string& body) {
  if (request_) throw std::logic_error("HttpEventSender::Start while a batch is in flight");
  request_ = client_.PostJson(url_, body);
  deadline_ = std::chrono::steady_clock::now() + kReplyWithin;
}

std::optional<SendOutcome> HttpEventSender::Poll() {
  if (!request_) return std::nullopt;
  // Asked before the deadline, so a reply that is already there counts even when it is noticed
  // late.
  if (!request_->isDone()) {
    if (std::chrono::steady_clock::now() < deadline_) return std::nullopt;
    request_.reset();
    return SendOutcome{SendOutcome::Kind::kFailed, "no reply within " + std::to_string(kReplyWithin.count()) + " s"};
  }
  // Moving the request out clears the busy flag, so the outcome is reported once and Start may be
  // called again.
  const std::unique_ptr<HttpRequest> finished = std::move(request_);
  if (!finished->error().empty()) return SendOutcome{SendOutcome::Kind::kFailed, finished->error()};
  const long status = finished->status();
  const std::string& reply = finished->text();
  return OutcomeOfStatus(status, "HTTP " + std::to_string(status) + (reply.empty() ? "" : ": " + reply.substr(0, 200)));
}

}  // namespace orchard
