/*
 * Builds the two requests that send the player's record and photo, and hands them to Modules as
 * routines. Both check HasScoreServer before sending, then yield on RequestWait until the request
 * has finished or is given up. Modules.PostScore and Modules.UpAvatar reach them only after
 * InstallScoreRequests has run.
 */
#include "game/ranking/score_requests.hpp"

#include "game/ranking/player_name.hpp"
#include "game/ranking/record_grammar.hpp"
#include "game/ranking/request_wait.hpp"
#include "game/ranking/score_links.hpp"
#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {
namespace {

constexpr int kPhotoJpegQuality = 75;

std::string DeviceIdentifier(Runtime& runtime) {
  const Device* device = runtime.services().get<Device>();
  return device ? device->uniqueIdentifier() : "";
}

// The identifier is the key that owns the player's record, so the log shows only enough to tell devices
// apart.
std::string Abridged(const std::string& identifier) {
  // The length counts bytes: "ab12cd34" is logged as "ab12…", while "ab12" stays whole.
  return identifier.size() <= 4 ? identifier : identifier.substr(0, 4) + "…";
}

std::vector<FormField> MyRecord(Runtime& runtime, const std::string& identifier) {
  // Without a settings store each value takes its fallback: kNoName, score 1, weapon 0 and avatar
  // 1.
  const SettingsStore* store = runtime.services().get<SettingsStore>();
  auto readInt = [&](const char* key, int32_t fallback) { return store ? store->GetInt(key, fallback) : fallback; };
  const std::string name = store ? store->GetString("yourName", kNoName) : kNoName;
  // 0 tells readers of the record to show the player's own photo (see BoardRecord.Avatar), so it
  // overrides the stored built-in number.
  const int32_t avatar = readInt("UseMyImage", 0) == 1 ? 0 : readInt("IndexAvatar", 1);
  return {{"idDevice", identifier},
          {"name", NameToPost(name)},
          {"score", std::to_string(readInt("LevCount", 1))},
          {"weapon", std::to_string(readInt("KnifeSel", 0))},
          {"indexAvatar", std::to_string(avatar)}};
}

Routine PostMyScore(Runtime& runtime, std::function<void(bool)> CallBack) {
  const std::string identifier = DeviceIdentifier(runtime);
  runtime.log().Info("PostScore: device " + Abridged(identifier));
  if (!HasScoreServer()) {
    // The caller gets its answer offline too, before the routine ever waits.
    CallBack(false);
    co_return;
  }
  RequestWait wait = RequestWait::PostForm(runtime, Modules::linkPostScore, MyRecord(runtime, identifier));
  while (wait.Waiting()) co_await wait.Next();
  // A failed or given-up request reads as "", which is not "Done", so it reaches CallBack as
  // false.
  CallBack(IsPostConfirmed(wait.Text()));
}

Routine UploadMyPhoto(Runtime& runtime, std::shared_ptr<const Image> tex) {
  if (!HasScoreServer() || !tex || tex->empty()) co_return;
  UploadFile photo{"fileUpload", DeviceIdentifier(runtime) + ".jpg", "application/octet-stream",
                   EncodeJpeg(*tex, kPhotoJpegQuality)};
  RequestWait wait = RequestWait::PostPhoto(runtime, Modules::linkPostAvatar, photo);
  while (wait.Waiting()) co_await wait.Next();
  // The reply is dropped; the call is made because it stops and releases an upload that was given
  // up on.
  wait.Text();
}

}  // namespace

void InstallScoreRequests() { Modules::InstallScoreRequests(PostMyScore, UploadMyPhoto); }

}  // namespace orchard
