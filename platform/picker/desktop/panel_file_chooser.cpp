/*
 * Shows the in-game browser by instantiating its template into the scene and handing it the
 * answers.
 */
#include "platform/picker/desktop/panel_file_chooser.hpp"

#include "platform/core/runtime.hpp"
#include "platform/core/scene_file.hpp"
#include "platform/picker/desktop/picker_browser_panel.hpp"
#include "platform/picker/file_browser.hpp"

namespace orchard {

void PanelFileChooser::Open(FileChoiceAnswers answers) {
  // A panel still open keeps its own answers. The refused answer is not passed on below, as Show
  // takes only chosen and cancelled.
  if (panel_) return;
  GameObject& panelTemplate = runtime_.sceneFiles().LoadTemplate(kPickerBrowserTemplate);
  GameObject* panel = runtime_.scene().Instantiate(ObjectRef(panelTemplate));
  panel_ = ObjectRef(panel);
  panel->GetComponent<PickerBrowserPanel>()->Show(FileBrowser(StartingPlaces()), std::move(answers.chosen),
                                                  std::move(answers.cancelled));
}

}  // namespace orchard
