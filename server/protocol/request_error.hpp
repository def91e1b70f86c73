// The one error type of request handling: a refusal with the HTTP status to answer and a one-line reason
// that names what failed and where ("field \"score\": not a decimal number").
#pragma once

#include <stdexcept>
#include <string>

namespace orchard::server {

class RequestError : public std::runtime_error {
 public:
  RequestError(int status, std::string reason) : std::runtime_error(std::move(reason)), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// A 400 refusal: the request was malformed or a field failed validation.
inline RequestError BadRequest(std::string reason) { return RequestError(400, std::move(reason)); }

}  // namespace orchard::server
