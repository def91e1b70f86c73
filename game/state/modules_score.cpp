// Modules.PostScore and Modules.UpAvatar run the requests the ranking installed.

#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {
namespace {

// Starts empty and is shared by the whole process; as a local static it is built at the first
// call, whatever the initialisation order.
Modules::PostScoreRoutine& InstalledPostScore() {
  static Modules::PostScoreRoutine routine;
  return routine;
}

Modules::UpAvatarRoutine& InstalledUpAvatar() {
  static Modules::UpAvatarRoutine routine;
  return routine;
}

// CallBack is taken by value so the coroutine frame owns it until the body runs; an empty one is
// skipped, since calling it would throw.
Routine NotInstalled(Runtime& runtime, const char* request, std::function<void(bool)> CallBack) {
  runtime.log().Error(std::string(request) + ": no score requests installed (the run set up no score server)");
  if (CallBack) CallBack(false);
  co_return;
}

}  // namespace

// Replaces both requests together; passing {} for each uninstalls them.
void Modules::InstallScoreRequests(PostScoreRoutine postScore, UpAvatarRoutine upAvatar) {
  InstalledPostScore() = std::move(postScore);
  InstalledUpAvatar() = std::move(upAvatar);
}

Routine Modules::PostScore(Runtime& runtime, std::function<void(bool)> CallBack) {
  // This is no coroutine, so the choice falls at the call: a later install does not change a
  // routine already handed out.
  if (!InstalledPostScore()) return NotInstalled(runtime, "PostScore", std::move(CallBack));
  return InstalledPostScore()(runtime, std::move(CallBack));
}

Routine Modules::UpAvatar(Runtime& runtime, std::shared_ptr<const Image> tex) {
  // The upload has no callback to answer, so only the error is logged.
  if (!InstalledUpAvatar()) return NotInstalled(runtime, "UpAvatar", {});
  return InstalledUpAvatar()(runtime, std::move(tex));
}

}  // namespace orchard
