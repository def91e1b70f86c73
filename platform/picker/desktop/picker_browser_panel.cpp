/*
 * Draws a FileBrowser as rows of buttons and turns clicks into one answer for the picker. Show
 * stores the browser and the two callbacks; after that each move between folders changes browser_
 * and calls rebuild, which replaces all rows. Choosing a file or cancelling runs its callback
 * first and then close, which destroys the panel.
 */
#include "platform/picker/desktop/picker_browser_panel.hpp"

#include "platform/core/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace orchard {
namespace {

void SetText(GameObject& object, const std::string& text) {
  if (Text* label = object.GetComponentInChildren<Text>(true)) label->text = text;
}

}  // namespace

void PickerBrowserPanel::Show(FileBrowser browser, std::function<void(const std::filesystem::path&)> chosen,
                              std::function<void()> cancelled) {
  browser_ = std::move(browser);
  chosen_ = std::move(chosen);
  cancelled_ = std::move(cancelled);
  rebuild();
}

void PickerBrowserPanel::OpenEntry(int32_t index) {
  // A negative index would turn into a huge one in the cast to size_t.
  if (index < 0) return;
  if (const auto file = browser_.Open(static_cast<std::size_t>(index))) {
    // The callback has to run before close, which clears it.
    if (chosen_) chosen_(*file);
    close();
    return;
  }
  rebuild();
}

void PickerBrowserPanel::Up() {
  browser_.Up();
  rebuild();
}

void PickerBrowserPanel::Cancel() {
  if (cancelled_) cancelled_();
  close();
}

// Destruction waits for the end of the frame, so the callbacks are cleared at once: another click
// in the same frame cannot answer twice.
void PickerBrowserPanel::close() {
  chosen_ = nullptr;
  cancelled_ = nullptr;
  Destroy(ObjectRef(gameObject()));
}

void PickerBrowserPanel::rebuild() {
  if (title) {
    std::string heading = browser_.folder() ? browser_.folder()->string() : "选择图片 / Choose a picture";
    if (!browser_.problem().empty()) heading += "\n" + browser_.problem();
    SetText(*title, heading);
  }
  if (!content || !rowTemplate) return;
  Transform& rows = content->transform();
  // Counting down keeps the remaining indices valid even if a child leaves the list at once.
  for (int i = rows.childCount() - 1; i >= 0; --i) Destroy(ObjectRef(rows.GetChild(i)->gameObject()));
  const auto& entries = browser_.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    GameObject* row = Instantiate(rowTemplate, &rows);
    row->name = "Entry" + std::to_string(i);
    SetText(*row, entries[i].name + (entries[i].folder ? "/" : ""));
    if (Button* button = row->GetComponent<Button>()) {
      ButtonBinding binding;
      binding.target = ObjectRef(gameObject());
      binding.component = "PickerBrowserPanel";
      binding.method = "OpenEntry";
      binding.argument = "int";
      // The row's position in entries() is what OpenEntry gets back, so rows and entries must stay
      // in step; every change of folder therefore rebuilds the rows.
      binding.intArgument = static_cast<int32_t>(i);
      button->onClick = {binding};
    }
    row->SetActive(true);
  }
  if (browser_.hidden() > 0) {
    GameObject* more = Instantiate(rowTemplate, &rows);
    more->name = "More";
    SetText(*more, "… " + std::to_string(browser_.hidden()) + " more");
    // This row only tells how many entries were left out, so it must not keep a click action from
    // the template.
    if (Button* button = more->GetComponent<Button>()) button->onClick.clear();
    more->SetActive(true);
  }
}

}  // namespace orchard
