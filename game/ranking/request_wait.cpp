/*
 * Starts HTTP requests and hands their results to routines that poll for them. A factory wraps the
 * request in a wait; the caller loops on Waiting() and Next(), then reads the result through
 * Text(), Picture() or PhotoSprite(), which all go through finished(). Read only once Waiting() is
 * false: finished() takes a request that is still running as given up and releases it. With no
 * HTTP client the request is null, so the wait ends at once and the result is "" or nullptr.
 */
#include "game/ranking/request_wait.hpp"

#include "game/ranking/round_photo.hpp"
#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {
namespace {

HttpClient* Net(Runtime& runtime) {
  HttpClient* net = runtime.services().get<HttpClient>();
  if (net == nullptr) runtime.log().Info("net: this run has no HTTP client; the request is not sent");
  return net;
}

}  // namespace

RequestWait::RequestWait(Runtime& runtime, std::unique_ptr<HttpRequest> request, float giveUpSeconds)
    : runtime_(&runtime), request_(std::move(request)), giveUpSeconds_(giveUpSeconds) {}

RequestWait RequestWait::PostForm(Runtime& runtime, const std::string& url, const std::vector<FormField>& fields) {
  HttpClient* net = Net(runtime);
  return RequestWait(runtime, net ? net->PostForm(url, fields) : nullptr, Modules::maxTime);
}

RequestWait RequestWait::GetPhoto(Runtime& runtime, const std::string& url) {
  HttpClient* net = Net(runtime);
  return RequestWait(runtime, net ? net->Get(url) : nullptr, kPhotoWaitSeconds);
}

RequestWait RequestWait::PostPhoto(Runtime& runtime, const std::string& url, const UploadFile& file) {
  HttpClient* net = Net(runtime);
  return RequestWait(runtime, net ? net->PostFile(url, file) : nullptr, kPhotoWaitSeconds);
}

// Only the polling stops at the give-up time: finished() asks isDone() again, so a reply that came
// in during the last wait is still used.
bool RequestWait::Waiting() const { return request_ && !request_->isDone() && elapsed_ < giveUpSeconds_; }

WaitForSeconds RequestWait::Next() {
  // Counts the waits handed out, not measured time: with 0.1 and 10, about 100 looks.
  elapsed_ += Modules::requestTime;
  return WaitForSeconds{Modules::requestTime};
}

HttpRequest* RequestWait::finished() {
  if (!request_) return nullptr;
  if (request_->isDone()) return request_.get();
  runtime_->log().Info("net: no reply from " + request_->url() + " within " +
                       std::to_string(static_cast<int>(giveUpSeconds_)) + " s; given up");
  // With the request gone, later calls return at the null check above and the give-up is logged
  // only once.
  request_.reset();
  return nullptr;
}

std::string RequestWait::Text() {
  HttpRequest* request = finished();
  if (request == nullptr) return "";
  if (!request->error().empty()) runtime_->log().Info("net: " + request->url() + ": " + request->error());
  return request->text();
}

std::shared_ptr<const Image> RequestWait::Picture() {
  HttpRequest* request = finished();
  if (request == nullptr) return nullptr;
  std::shared_ptr<const Image> picture = request->picture();
  if (!picture)
    runtime_->log().Info("photo: " + request->url() + ": " + request->pictureProblem() + "; the picture stays");
  return picture;
}

std::shared_ptr<Sprite> RequestWait::PhotoSprite() {
  const std::shared_ptr<const Image> picture = Picture();
  if (!picture) return nullptr;
  // This reference points into request_, which is still held here: a picture came back, so
  // finished() did not release it.
  const std::string& url = request_->url();
  const Image round = RoundPhoto(*picture, kPhotoSpriteSide);
  const LowerLeftRect whole{0, 0, round.width(), round.height()};
  return std::make_shared<Sprite>(url, SpritePicture::FromImage(round, url), whole, Pivot{0, 0}, 100.0f);
}

}  // namespace orchard
