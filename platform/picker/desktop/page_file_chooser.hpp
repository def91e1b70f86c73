#pragma once
// The page's own file chooser as the picker's chooser, in the browser build: Open clicks a hidden
// `<input type="file" accept="image/png,image/jpeg">`. Browsers open it only shortly after a press of the
// player's; the game's frame after a tap is within that time, and an Open outside it throws. A file of at
// most kMaxPickedFileBytes (asked before it is read) is copied into the in-memory file system at
// kPageChosenFile, a fixed path of ours (the page's file name is never used), and that path is the
// answer; a larger file is refused unread, and so is one the page cannot read; the chooser's `cancel`
// event is the cancel.

#include <optional>
#include <string>

#include "platform/picker/desktop/file_chooser.hpp"

namespace orchard {

inline constexpr const char* kPageChosenFile = "/tmp/picker/chosen-file";

class PageFileChooser : public FileChooser {
 public:
  PageFileChooser() = default;
  // The page's input answers no chooser from here on.
  ~PageFileChooser() override;
  PageFileChooser(const PageFileChooser&) = delete;
  PageFileChooser& operator=(const PageFileChooser&) = delete;

  void Open(FileChoiceAnswers answers) override;

  // The page's answers, called by the input's event handlers between frames.
  void Chosen();
  // True when a file of `bytes` may be read; else the file is refused.
  bool SizeTaken(double bytes);
  void Unreadable(const std::string& why);
  void Cancelled();

 private:
  // The answers of this showing, taken by the first answer.
  std::optional<FileChoiceAnswers> take();

  std::optional<FileChoiceAnswers> answers_;
};

}  // namespace orchard
