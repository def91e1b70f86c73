#pragma once
// Tells the player, once per run, that progress cannot be saved: "进度无法保存" as a short notice for three
// seconds, the first frame the store reports it (a read-only or full folder, a write that failed) and the
// scene has a canvas to show it on. It reads only whether progress is saved, so any build whose store reports
// that (the desktop's SQLite file, a browser's own storage) shows the same notice.

#include <functional>

#include "game/app/short_notice.hpp"

namespace orchard {

class AppSession;
class Runtime;

inline constexpr const char* kUnsavedProgressText = "进度无法保存";
inline const ShortNotice kUnsavedProgressNotice{"UnsavedProgressNotice", -420, 3.0f};

class UnsavedProgressNotice {
 public:
  // `savesProgress` is read once a frame until the notice has been shown.
  UnsavedProgressNotice(Runtime& runtime, std::function<bool()> savesProgress);
  void Update();
  bool shown() const { return shown_; }

 private:
  Runtime& runtime_;
  std::function<bool()> savesProgress_;
  bool shown_ = false;
};

// Watches the session's settings store after every frame's updates.
void AddUnsavedProgressNotice(AppSession& session);

}  // namespace orchard
