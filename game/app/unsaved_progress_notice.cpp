/*
 * Checks after each frame's updates whether progress can be saved, and hands the first failure to
 * ShowShortNotice.
 */
#include "game/app/unsaved_progress_notice.hpp"

#include <memory>

#include "platform/app/app_session.hpp"
#include "platform/store/page_storage.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

UnsavedProgressNotice::UnsavedProgressNotice(Runtime& runtime, std::function<bool()> savesProgress)
    : runtime_(runtime), savesProgress_(std::move(savesProgress)) {}

void UnsavedProgressNotice::Update() {
  // Once shown_ is true the store is no longer asked. Without a canvas ShowShortNotice returns
  // false, so shown_ stays false and the next frame tries again.
  if (shown_ || savesProgress_()) return;
  shown_ = ShowShortNotice(runtime_, kUnsavedProgressNotice, kUnsavedProgressText);
}

void AddUnsavedProgressNotice(AppSession& session) {
  // In the browser the page's own storage must take the store's file too.
  auto notice = std::make_shared<UnsavedProgressNotice>(
      session.runtime(), [&store = session.store()] { return store.SavesProgress() && PageStorageSaves(); });
  // The hook borrows the notice; the session owns it.
  session.hooks().Add(FramePhase::AfterUpdates, [notice = notice.get()](double) { notice->Update(); });
  session.KeepUntilShutdown(notice);
}

}  // namespace orchard
