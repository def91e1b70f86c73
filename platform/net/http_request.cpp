/*
 * Ties a handle to the transfer it shares with its adapter, stops that transfer at most once, and
 * decodes the body on first ask, keeping the picture or the reason for failure in the transfer.
 */
#include "platform/net/http_request.hpp"

#include <cstddef>
#include <span>

#include "platform/image/image_codec.hpp"

namespace orchard {
namespace {

// Photos of the board are at most 2048 pixels a side on the server; a picked gallery file is cropped from
// a phone-sized picture.
constexpr DecodeLimits kPictureLimits{4096};

}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<HttpTransfer> transfer, std::function<void()> stop)
    : transfer_(std::move(transfer)), stop_(std::move(stop)) {}

HttpRequest::~HttpRequest() { Abort(); }

void HttpRequest::Abort() {
  if (!stop_) return;
  // A finished transfer is not stopped again; clearing stop_ makes the destructor's Abort after an
  // explicit one do nothing.
  if (!transfer_->done) stop_();
  stop_ = nullptr;
}

std::shared_ptr<const Image> HttpRequest::picture() const {
  HttpTransfer& transfer = *transfer_;
  // Asking before the end leaves pictureTried false, so a later ask still decodes; after that even
  // a failure is kept.
  if (!transfer.done || transfer.pictureTried) return transfer.picture;
  transfer.pictureTried = true;
  if (!transfer.error.empty()) {
    transfer.pictureProblem = transfer.error;
  } else if (transfer.status >= 400) {
    transfer.pictureProblem = "HTTP status " + std::to_string(transfer.status);
  } else {
    try {
      const auto* bytes = reinterpret_cast<const std::byte*>(transfer.body.data());
      transfer.picture = std::make_shared<const Image>(
          DecodePicture(std::span<const std::byte>(bytes, transfer.body.size()), transfer.url, kPictureLimits));
    } catch (const ImageError& error) {
      transfer.pictureProblem = error.what();
    }
  }
  return transfer.picture;
}

const std::string& HttpRequest::pictureProblem() const {
  // Runs the decode if needed, so the reason is filled in.
  picture();
  return transfer_->pictureProblem;
}

}  // namespace orchard
