#pragma once
// The desktop picker's in-game file browser: a full-screen panel (assets/templates/picker/browser.json)
// over the game, listing the FileBrowser's entries as buttons. A folder opens in place; a picture file is
// handed to `chosen` and the panel closes; "Up" goes to the folder above; "Cancel" calls `cancelled` and
// closes. Row buttons call OpenEntry with their index.

#include <filesystem>
#include <functional>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/fields.hpp"
#include "platform/picker/file_browser.hpp"

namespace orchard {

inline constexpr const char* kPickerBrowserTemplate = "templates/picker/browser.json";

class PickerBrowserPanel : public Component {
 public:
  ObjectRef title;        // a Text: the folder shown
  ObjectRef content;      // the rows' parent (in a ScrollList)
  ObjectRef rowTemplate;  // an inactive row: a Button with a Text child

  void VisitFields(FieldVisitor& v) override {
    v.field("title", title);
    v.field("content", content);
    v.field("rowTemplate", rowTemplate);
  }
  static void Methods(MethodTable<PickerBrowserPanel>& m) {
    m.add("OpenEntry", &PickerBrowserPanel::OpenEntry);
    m.add("Up", &PickerBrowserPanel::Up);
    m.add("Cancel", &PickerBrowserPanel::Cancel);
  }

  // Starts showing `browser`; called once, right after the panel is made.
  void Show(FileBrowser browser, std::function<void(const std::filesystem::path&)> chosen,
            std::function<void()> cancelled);

  void OpenEntry(int32_t index);
  void Up();
  void Cancel();

  const FileBrowser& browser() const { return browser_; }

 private:
  void rebuild();
  void close();

  FileBrowser browser_{{}};
  std::function<void(const std::filesystem::path&)> chosen_;
  std::function<void()> cancelled_;
};

}  // namespace orchard
