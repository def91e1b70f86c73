/*
 * Duplicates an object with its children and components, then fills in the component fields.
 * copyTree builds the new objects and records each original with its copy; Clone then walks the
 * recorded component pairs. For each pair, FieldCapture turns the original's fields into a tree of
 * values and FieldApply replays that tree onto the copy. Values are matched by position, not by
 * name, so both visits must list the same fields in the same order.
 */
#include "platform/core/clone.hpp"

#include <variant>

#include "platform/core/field_forwarding.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/object_builder.hpp"

namespace orchard {
namespace {

// One captured field: a scalar, or the items of a list or the fields of a record.
struct FieldValue {
  using Scalar = std::variant<std::monostate, bool, int32_t, float, std::string, Vec2, Vec3, Color, ObjectRef,
                              ComponentRefBase, AssetRefBase, Curve>;
  // Stays std::monostate for a list or record, whose content is in items.
  Scalar scalar;
  std::vector<FieldValue> items;
};

// Pass one: reads every copied field of the original into values, in visiting order.
class FieldCapture final : public ValueForwardingVisitor<FieldCapture> {
 public:
  std::vector<FieldValue> values;

  template <class T>
  void value(std::string_view, const T& field, FieldFlag flags) {
    if (!HasFlag(flags, FieldFlag::NoCopy)) values.push_back({field, {}});
  }

 protected:
  void visitList(std::string_view, ListAccess& list, FieldFlag f) override {
    nested(f, [&] {
      for (size_t i = 0; i < list.size(); ++i) list.visitElement(i, *this);
    });
  }
  void visitRecord(std::string_view, RecordAccess& record, FieldFlag f) override {
    nested(f, [&] { record.visitFields(*this); });
  }

 private:
  template <class Fn>
  void nested(FieldFlag flags, Fn&& visitItems) {
    if (HasFlag(flags, FieldFlag::NoCopy)) return;
    // Sets the outer values aside so that the nested visit fills an empty vector, which then
    // becomes one entry of the outer one. A list 1, 2, 3 after a scalar gives two outer entries,
    // the second with three items.
    std::vector<FieldValue> outer = std::exchange(values, {});
    visitItems();
    std::vector<FieldValue> items = std::exchange(values, std::move(outer));
    values.push_back({{}, std::move(items)});
  }
};

// Pass two: writes the captured values into the copy, remapping references into the copied subtree.
class FieldApply final : public ValueForwardingVisitor<FieldApply> {
 public:
  FieldApply(const std::vector<FieldValue>& values, const std::unordered_map<const GameObject*, GameObject*>& objects,
             const std::unordered_map<const Component*, Component*>& components)
      : values_(&values), objects_(objects), components_(components) {}

  template <class T>
  void value(std::string_view, T& field, FieldFlag flags) {
    take(field, flags);
  }

 protected:
  void visitObject(std::string_view, ObjectRef& v, FieldFlag f) override {
    if (!take(v, f)) return;
    // The captured reference still points at the original. A target without an entry in the map,
    // such as an object outside the subtree, is left as it is.
    if (auto it = objects_.find(v.get()); it != objects_.end()) v = ObjectRef(it->second);
  }
  void visitComponent(std::string_view, ComponentRefBase& v, const ComponentFilter&, FieldFlag f) override {
    if (!take(v, f)) return;
    if (auto it = components_.find(v.get()); it != components_.end()) v = ComponentRefBase(it->second);
  }
  void visitList(std::string_view, ListAccess& list, FieldFlag f) override {
    const FieldValue* value = next(f);
    if (!value) return;
    // Sized first, because the elements must exist before they can be visited and written.
    list.resize(value->items.size());
    nested(*value, [&] {
      for (size_t i = 0; i < list.size(); ++i) list.visitElement(i, *this);
    });
  }
  void visitRecord(std::string_view, RecordAccess& record, FieldFlag f) override {
    if (const FieldValue* value = next(f)) nested(*value, [&] { record.visitFields(*this); });
  }

 private:
  const FieldValue* next(FieldFlag flags) {
    // A NoCopy field must not advance the position: FieldCapture stored nothing for it, so
    // advancing would shift every later value by one field. Once the values run out, the remaining
    // fields keep what the copy already has.
    if (HasFlag(flags, FieldFlag::NoCopy) || position_ >= values_->size()) return nullptr;
    return &(*values_)[position_++];
  }
  template <class T>
  bool take(T& field, FieldFlag flags) {
    const FieldValue* value = next(flags);
    if (!value) return false;
    // On a type mismatch the field keeps its value, but the entry is still used up, so the
    // following fields stay aligned.
    if (const T* typed = std::get_if<T>(&value->scalar)) field = *typed;
    return true;
  }
  template <class Fn>
  void nested(const FieldValue& value, Fn&& visitItems) {
    // Moves the cursor to the start of the nested items and puts it back afterwards, so the outer
    // visit resumes at the entry after this list or record.
    const std::vector<FieldValue>* outer = std::exchange(values_, &value.items);
    size_t outerPosition = std::exchange(position_, 0);
    visitItems();
    values_ = outer;
    position_ = outerPosition;
  }

  const std::vector<FieldValue>* values_;
  size_t position_ = 0;
  const std::unordered_map<const GameObject*, GameObject*>& objects_;
  const std::unordered_map<const Component*, Component*>& components_;
};

}  // namespace

GameObject& Cloner::copyTree(GameObject& original, Transform* parent) {
  GameObject& copy = builder_.NewObject(original.name, parent, original.activeSelf());
  copy.tag = original.tag;
  copy.layer = original.layer;
  Transform& from = original.transform();
  Transform& to = copy.transform();
  to.SetLocalPosition(from.localPosition());
  to.SetLocalEulerAngles(from.localEulerAngles());
  to.SetLocalScale(from.localScale());
  objects_[&original] = &copy;
  for (Component* component : original.components()) {
    // A skipped component gets no entry in components_, so copied references to it keep pointing
    // at the original.
    if (component->markedForDestroy()) continue;
    Component& added = builder_.NewComponent(copy, component->type(), component->enabled());
    components_[component] = &added;
    componentPairs_.emplace_back(component, &added);
  }
  std::vector<Transform*> children = from.children();
  for (Transform* child : children) copyTree(child->gameObject(), &to);
  return copy;
}

GameObject& Cloner::Clone(GameObject& original, Transform* parent) {
  // Built as a root and moved afterwards, so a parent inside the original subtree is not copied into itself.
  GameObject& copy = copyTree(original, nullptr);
  if (parent) builder_.MoveUnder(copy.transform(), parent);
  // Fields wait until the whole tree exists, because a component on the root may refer to one on a
  // child; copying during copyTree would miss targets not yet in the maps.
  for (auto& [from, to] : componentPairs_) {
    FieldCapture capture;
    from->VisitFields(capture);
    FieldApply apply(capture.values, objects_, components_);
    to->VisitFields(apply);
  }
  return copy;
}

}  // namespace orchard
