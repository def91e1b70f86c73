/*
 * Fills the avatar row by cloning its first child once per sprite, then sets the picture and the
 * choice numbers of each clone. The choice component is found by its name, and its integers are
 * set through a field visitor, so this code needs no knowledge of that class. Nothing is removed
 * beforehand, so a second call on the same container would append another full set of cells.
 */
#include "game/progress/avatar_cells.hpp"

#include <string>

#include "game/bridges/named_components.hpp"
#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

namespace {

// Writes integer fields by name into a component whose class this code does not include.
class IntFieldWriter final : public FieldVisitor {
 public:
  IntFieldWriter(std::string_view name, int32_t value) : name_(name), value_(value) {}
  bool wrote() const { return wrote_; }

 protected:
  // The reference leads to the component's own field, so the assignment changes the component
  // directly.
  void visitInt(std::string_view name, int32_t& value, FieldFlag) override {
    if (name != name_) return;
    value = value_;
    wrote_ = true;
  }
  // Fields of other types are passed over, even when their name matches.
  void visitBool(std::string_view, bool&, FieldFlag) override {}
  void visitFloat(std::string_view, float&, FieldFlag) override {}
  void visitString(std::string_view, std::string&, FieldFlag) override {}
  void visitVec2(std::string_view, Vec2&, FieldFlag) override {}
  void visitVec3(std::string_view, Vec3&, FieldFlag) override {}
  void visitColor(std::string_view, Color&, FieldFlag) override {}
  void visitObject(std::string_view, ObjectRef&, FieldFlag) override {}
  void visitCurve(std::string_view, Curve&, FieldFlag) override {}
  void visitComponent(std::string_view, ComponentRefBase&, const ComponentFilter&, FieldFlag) override {}
  void visitAsset(std::string_view, AssetRefBase&, FieldFlag) override {}
  void visitList(std::string_view, ListAccess&, FieldFlag) override {}
  void visitRecord(std::string_view, RecordAccess&, FieldFlag) override {}

 private:
  // Only a view of the name is kept, so the text must outlive the writer, which here lasts for a
  // single WriteIntField call.
  std::string_view name_;
  int32_t value_;
  bool wrote_ = false;
};

void WriteIntField(Component& component, std::string_view name, int32_t value) {
  IntFieldWriter writer(name, value);
  component.VisitFields(writer);
  // A renamed field or one of another type ends up here as a report instead of being skipped
  // unnoticed.
  if (!writer.wrote()) ReportMissing(component, name, "no such integer field");
}

constexpr int32_t kTypeAvatarChoose = 0;

}  // namespace

void BuildAvatarCells(Component& owner, ObjectRef container, const std::vector<AssetRef<Sprite>>& avatars) {
  GameObject* row = container.get();
  if (!row) return;
  Runtime& runtime = row->scene().runtime();
  if (row->transform().childCount() == 0) {
    ReportMissing(owner, "Start", row->path() + " has no upload cell to copy; no avatar cells");
    return;
  }
  // The template is taken once, before the loop, and stays the first child because the clones go
  // in behind it.
  GameObject& uploadCell = row->transform().GetChild(0)->gameObject();
  for (size_t i = 0; i < avatars.size(); ++i) {
    GameObject* cell = runtime.scene().Instantiate(uploadCell, &row->transform());
    if (UiImage* image = cell->GetComponent<UiImage>()) image->sprite = avatars[i];
    if (Component* choose = ComponentNamed(*cell, "AvatarChoose")) {
      WriteIntField(*choose, "typeAvatar", kTypeAvatarChoose);
      // Numbers start at 1 while the sprites start at 0: three avatars give cells 1, 2 and 3
      // behind the upload cell.
      WriteIntField(*choose, "indexAvatar", static_cast<int32_t>(i + 1));
    }
  }
}

}  // namespace orchard
