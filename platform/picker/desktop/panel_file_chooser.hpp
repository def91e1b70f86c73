#pragma once
// The in-game file browser as the picker's chooser: Open shows the browser panel (picker_browser_panel.hpp)
// at the player's picture folders; a picture chosen in it or its Cancel is the answer.

#include "platform/core/handles.hpp"
#include "platform/picker/desktop/file_chooser.hpp"

namespace orchard {

class Runtime;

class PanelFileChooser : public FileChooser {
 public:
  explicit PanelFileChooser(Runtime& runtime) : runtime_(runtime) {}

  // Throws when the panel's template cannot be loaded (PickerBrowserPanel must be registered).
  void Open(FileChoiceAnswers answers) override;
  // The browser panel while it is open (tests drive it), else nothing.
  ObjectRef panel() const { return panel_; }

 private:
  Runtime& runtime_;
  ObjectRef panel_;
};

}  // namespace orchard
