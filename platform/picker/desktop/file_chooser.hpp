#pragma once
// How the desktop picker asks the player for a picture file. Natively the in-game file browser does it
// (PanelFileChooser); in the browser build the page's own file chooser (PageFileChooser). A chooser only
// names the file; the picker reads, checks and keeps it.

#include <filesystem>
#include <functional>
#include <string>

namespace orchard {

// The chooser's answers to one Open: exactly one of them, later.
struct FileChoiceAnswers {
  std::function<void(const std::filesystem::path&)> chosen;  // a file for the picker to read
  std::function<void()> cancelled;                           // closed without a file
  std::function<void(const std::string&)> refused;           // a file it could not hand over, and why
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Shows the chooser. An Open while it shows adds no second one: the first Open's answers stay until
  // one of them is called. Throws std::runtime_error, saying why, when it cannot be shown.
  virtual void Open(FileChoiceAnswers answers) = 0;
};

}  // namespace orchard
