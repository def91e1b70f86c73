/*
 * Reads and writes component fields by name through the component's own VisitFields.
 * TopLevelVisitor folds the visitor's many typed callbacks into one Visit with a kind and an
 * untyped pointer. Probe uses it to find out what a field is, and Writer to store values in it.
 * Binding calls ProbeField and TakesChannel first, so that WriteFields can later store values
 * without reporting anything.
 */
#include "platform/anim/field_access.hpp"

#include <cmath>

#include "platform/core/component.hpp"

namespace orchard {

namespace {

// Null means the type has no such channel. TakesChannel uses that as its answer, and Writer uses
// it to leave the field alone.
float* ChannelOf(Color& color, char channel) {
  switch (channel) {
    case 'r': return &color.r;
    case 'g': return &color.g;
    case 'b': return &color.b;
    case 'a': return &color.a;
    default: return nullptr;
  }
}

float* ChannelOf(Vec3& vector, char channel) {
  switch (channel) {
    case 'x': return &vector.x;
    case 'y': return &vector.y;
    case 'z': return &vector.z;
    default: return nullptr;
  }
}

float* ChannelOf(Vec2& vector, char channel) {
  switch (channel) {
    case 'x': return &vector.x;
    case 'y': return &vector.y;
    default: return nullptr;
  }
}

// Hands each top-level field to Visit(name, kind, value) together with its kind; nested lists and
// records are not descended into.
class TopLevelVisitor : public FieldVisitor {
 protected:
  // `value` points at the field itself and must be cast by `kind`; it is null for NotAnimatable.
  virtual void Visit(std::string_view name, FieldFlag flags, FieldKind kind, void* value) = 0;

  void visitBool(std::string_view n, bool& v, FieldFlag f) override { Visit(n, f, FieldKind::Bool, &v); }
  void visitInt(std::string_view n, int32_t& v, FieldFlag f) override { Visit(n, f, FieldKind::Int, &v); }
  void visitFloat(std::string_view n, float& v, FieldFlag f) override { Visit(n, f, FieldKind::Float, &v); }
  // Fields that cannot be animated are still passed on, so that Probe can tell them from a name
  // that does not exist.
  void visitString(std::string_view n, std::string&, FieldFlag f) override {
    Visit(n, f, FieldKind::NotAnimatable, nullptr);
  }
  void visitVec2(std::string_view n, Vec2& v, FieldFlag f) override { Visit(n, f, FieldKind::Vec2, &v); }
  void visitVec3(std::string_view n, Vec3& v, FieldFlag f) override { Visit(n, f, FieldKind::Vec3, &v); }
  void visitColor(std::string_view n, Color& v, FieldFlag f) override { Visit(n, f, FieldKind::Color, &v); }
  void visitObject(std::string_view n, ObjectRef&, FieldFlag f) override { Visit(n, f, FieldKind::NotAnimatable, nullptr); }
  void visitCurve(std::string_view n, Curve&, FieldFlag f) override { Visit(n, f, FieldKind::NotAnimatable, nullptr); }
  void visitComponent(std::string_view n, ComponentRefBase&, const ComponentFilter&, FieldFlag f) override {
    Visit(n, f, FieldKind::NotAnimatable, nullptr);
  }
  void visitAsset(std::string_view n, AssetRefBase& v, FieldFlag f) override { Visit(n, f, FieldKind::Asset, &v); }
  void visitList(std::string_view n, ListAccess&, FieldFlag f) override { Visit(n, f, FieldKind::NotAnimatable, nullptr); }
  void visitRecord(std::string_view n, RecordAccess&, FieldFlag f) override {
    Visit(n, f, FieldKind::NotAnimatable, nullptr);
  }
};

// Remembers the first field with the wanted name. While info.kind is Missing nothing has been
// found, so a result of Missing after the visit means there is no such field.
class Probe final : public TopLevelVisitor {
 public:
  explicit Probe(std::string_view wanted) : wanted_(wanted) {}
  FieldInfo info;

 private:
  void Visit(std::string_view name, FieldFlag flags, FieldKind kind, void* value) override {
    if (name != wanted_ || info.kind != FieldKind::Missing) return;
    // A field that scene files cannot set is not animatable either, whatever its type.
    info.kind = HasFlag(flags, FieldFlag::NoFile) ? FieldKind::NotAnimatable : kind;
    // Tests the settled kind rather than the visited one, so an asset field ruled out just above
    // gets no asset kind.
    if (info.kind == FieldKind::Asset) info.assetKind = static_cast<AssetRefBase*>(value)->kind();
  }
  // Only a view: the caller's text must outlive the probe, as it does within ProbeField.
  std::string_view wanted_;
};

// Applies a whole batch in one visit of the component. Where two writes name the same field and
// channel, the later one in the list stays.
class Writer final : public TopLevelVisitor {
 public:
  explicit Writer(const std::vector<FieldWrite>& writes) : writes_(writes) {}

 private:
  void Visit(std::string_view name, FieldFlag, FieldKind kind, void* value) override {
    for (const FieldWrite& write : writes_)
      if (write.field == name) Apply(write, kind, value);
  }

  static void Apply(const FieldWrite& write, FieldKind kind, void* value) {
    float* channel = nullptr;
    switch (kind) {
      case FieldKind::Bool: *static_cast<bool*>(value) = write.number > 0.5f; return;
      // Rounds to the nearest integer, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      case FieldKind::Int: *static_cast<int32_t*>(value) = static_cast<int32_t>(std::lround(write.number)); return;
      case FieldKind::Float: *static_cast<float*>(value) = write.number; return;
      case FieldKind::Color: channel = ChannelOf(*static_cast<Color*>(value), write.channel); break;
      case FieldKind::Vec2: channel = ChannelOf(*static_cast<Vec2*>(value), write.channel); break;
      case FieldKind::Vec3: channel = ChannelOf(*static_cast<Vec3*>(value), write.channel); break;
      case FieldKind::Asset:
        // Without an asset the field keeps what it has. The asset's kind is not compared here;
        // BindField loads assets by the field's own kind.
        if (write.asset) *static_cast<AssetRefBase*>(value) = *write.asset;
        return;
      case FieldKind::Missing:
      case FieldKind::NotAnimatable: return;
    }
    // Only one channel changes, so curves on "r" and "g" of the same colour do not overwrite each
    // other.
    if (channel) *channel = write.number;
  }

  const std::vector<FieldWrite>& writes_;
};

}  // namespace

// The local values only give ChannelOf something to point into; the pointer is compared with null
// and never read through.
bool TakesChannel(FieldKind kind, char channel) {
  Color color;
  Vec2 vector2;
  Vec3 vector3;
  switch (kind) {
    case FieldKind::Bool:
    case FieldKind::Int:
    case FieldKind::Float:
    // These kinds are written whole, so they accept only 0, which stands for no channel.
    case FieldKind::Asset: return channel == 0;
    case FieldKind::Color: return ChannelOf(color, channel) != nullptr;
    case FieldKind::Vec2: return ChannelOf(vector2, channel) != nullptr;
    case FieldKind::Vec3: return ChannelOf(vector3, channel) != nullptr;
    case FieldKind::Missing:
    case FieldKind::NotAnimatable: break;
  }
  return false;
}

FieldInfo ProbeField(Component& component, std::string_view name) {
  Probe probe(name);
  component.VisitFields(probe);
  return probe.info;
}

// Flags are not looked at and names that match no field are passed over silently, so fields should
// have gone through ProbeField before.
void WriteFields(Component& component, const std::vector<FieldWrite>& writes) {
  Writer writer(writes);
  component.VisitFields(writer);
}

}  // namespace orchard
