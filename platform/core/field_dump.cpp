/*
 * Walks the reflected fields of a component or record with a visitor that turns each value into
 * JSON and hands it to one shared function, which applies NoDump and stores the result. Lists and
 * records recurse: a second visitor fills a fresh container, which is then stored in the outer one
 * like a plain value. The fields are only read, though the visitor interface passes them as
 * mutable.
 */
#include "platform/core/field_dump.hpp"

#include "platform/core/game_object.hpp"

namespace orchard {
namespace {

nlohmann::json PathOrNull(const GameObject* object) {
  return object ? nlohmann::json(object->path()) : nlohmann::json(nullptr);
}

// Writes each dumped field into a JSON object (or, for list elements, a JSON array).
class DumpVisitor final : public FieldVisitor {
 public:
  // `out` must outlive the visitor and already be an object for named fields or an array for list
  // elements.
  explicit DumpVisitor(nlohmann::json& out) : out_(out) {}

 protected:
  void visitBool(std::string_view n, bool& v, FieldFlag f) override { put(n, v, f); }
  void visitInt(std::string_view n, int32_t& v, FieldFlag f) override { put(n, v, f); }
  void visitFloat(std::string_view n, float& v, FieldFlag f) override { put(n, v, f); }
  void visitString(std::string_view n, std::string& v, FieldFlag f) override { put(n, v, f); }
  void visitVec2(std::string_view n, Vec2& v, FieldFlag f) override { put(n, nlohmann::json{v.x, v.y}, f); }
  void visitVec3(std::string_view n, Vec3& v, FieldFlag f) override { put(n, nlohmann::json{v.x, v.y, v.z}, f); }
  void visitColor(std::string_view n, Color& v, FieldFlag f) override { put(n, nlohmann::json{v.r, v.g, v.b, v.a}, f); }
  void visitObject(std::string_view n, ObjectRef& v, FieldFlag f) override { put(n, PathOrNull(v.get()), f); }
  void visitComponent(std::string_view n, ComponentRefBase& v, const ComponentFilter&, FieldFlag f) override {
    // The handle is tested first because get() is null for an absent component. The path names the
    // owning object only, so two components on one object dump alike.
    put(n, PathOrNull(v ? &v.get()->gameObject() : nullptr), f);
  }
  void visitAsset(std::string_view n, AssetRefBase& v, FieldFlag f) override {
    put(n, v.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.path()), f);
  }
  void visitCurve(std::string_view n, Curve& v, FieldFlag f) override {
    // Starts as an explicit array so that a curve without keys dumps as [] and not as null.
    nlohmann::json keys = nlohmann::json::array();
    for (const CurveKey& key : v.keys()) keys.push_back({key.time, key.value, key.inTangent, key.outTangent});
    put(n, std::move(keys), f);
  }
  void visitList(std::string_view n, ListAccess& list, FieldFlag f) override {
    // put() would drop the list anyway; returning here saves walking its elements.
    if (HasFlag(f, FieldFlag::NoDump)) return;
    nlohmann::json items = nlohmann::json::array();
    DumpVisitor inner(items);
    // Elements arrive with an empty name, so the inner visitor appends them and keeps the list
    // order.
    for (size_t i = 0; i < list.size(); ++i) list.visitElement(i, inner);
    put(n, std::move(items), f);
  }
  void visitRecord(std::string_view n, RecordAccess& record, FieldFlag f) override {
    if (HasFlag(f, FieldFlag::NoDump)) return;
    nlohmann::json fields = nlohmann::json::object();
    DumpVisitor inner(fields);
    // Nested fields carry their own flags, so a NoDump field inside a dumped record is still left
    // out.
    record.visitFields(inner);
    put(n, std::move(fields), f);
  }

 private:
  void put(std::string_view name, nlohmann::json value, FieldFlag flags) {
    if (HasFlag(flags, FieldFlag::NoDump)) return;
    // An empty name marks a list element. A named field is assigned by key, so a repeated name
    // keeps the last value.
    if (name.empty())
      out_.push_back(std::move(value));
    else
      out_[std::string(name)] = std::move(value);
  }
  nlohmann::json& out_;
};

}  // namespace

nlohmann::json DumpFields(Component& component) {
  nlohmann::json fields = nlohmann::json::object();
  DumpVisitor visitor(fields);
  component.VisitFields(visitor);
  return fields;
}

// The header's template for plain records wraps its argument and ends up here.
nlohmann::json DumpFields(RecordAccess& record) {
  nlohmann::json fields = nlohmann::json::object();
  DumpVisitor visitor(fields);
  record.visitFields(visitor);
  return fields;
}

}  // namespace orchard
