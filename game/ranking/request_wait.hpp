#pragma once
// Waiting for a request inside a routine, by the game's clock: a look every Modules.requestTime until the
// request has finished or the give-up time has passed. A request given up on is stopped and released at
// once and never looked at again.
//
//     RequestWait wait = RequestWait::PostForm(runtime(), Modules::linkGetMyScore, {{"idDevice", id}});
//     while (wait.Waiting()) co_await wait.Next();
//     const BoardReply reply = ParseBoardReply(wait.Text());
//
// The text requests give up after Modules.maxTime (at most 100 looks with 0.1 and 10); photo downloads and
// uploads after kPhotoWaitSeconds, so requests to a server that accepts and never answers cannot pile up.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/net/http_client.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class Runtime;

inline constexpr float kPhotoWaitSeconds = 30.0f;
// A downloaded photo shows at most this many pixels a side, from its lower-left corner.
inline constexpr int kPhotoSpriteSide = 128;

class RequestWait {
 public:
  // A text request (give-up after Modules.maxTime).
  static RequestWait PostForm(Runtime& runtime, const std::string& url, const std::vector<FormField>& fields);
  // A photo download and a photo upload (give-up after kPhotoWaitSeconds).
  static RequestWait GetPhoto(Runtime& runtime, const std::string& url);
  static RequestWait PostPhoto(Runtime& runtime, const std::string& url, const UploadFile& file);

  RequestWait(RequestWait&&) = default;
  RequestWait& operator=(RequestWait&&) = default;

  // True while the request runs and the give-up time has not passed.
  bool Waiting() const;
  // The next look: the elapsed time grows by Modules.requestTime, and the routine waits that long.
  WaitForSeconds Next();

  // After the wait: the reply text, or "" when the request failed at the network level or was given up
  // on (then it is stopped and released now).
  std::string Text();
  // After the wait: the photo as a sprite of its lower-left square, at most kPhotoSpriteSide pixels a
  // side, cut round as the cells show it (round_photo.hpp), pivot at (0, 0); nullptr (logged) on a network error, an HTTP status of 400 or more, bytes that
  // are no picture, or a give-up.
  std::shared_ptr<Sprite> PhotoSprite();
  // After the wait: the whole decoded picture, or nullptr (logged) for the same failures.
  std::shared_ptr<const Image> Picture();

 private:
  RequestWait(Runtime& runtime, std::unique_ptr<HttpRequest> request, float giveUpSeconds);
  // The finished request, or nullptr (the request released and the give-up logged).
  HttpRequest* finished();

  Runtime* runtime_;
  std::unique_ptr<HttpRequest> request_;
  float giveUpSeconds_;
  float elapsed_ = 0;
};

}  // namespace orchard
