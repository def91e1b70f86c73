#pragma once
// Field reflection. Every component class (and every plain record used in fields) lists its fields once:
//
//     void VisitFields(FieldVisitor& v) override {       // components: virtual, records: non-virtual
//       v.field("FruitsDes", FruitsDes, FieldFlag::NoFile);
//       v.field("clicked", clicked, FieldFlag::Private);
//       v.field("Vignette", Vignette);
//       v.field("listAudioIdle", listAudioIdle);        // std::vector<AudioWeapon>, a record
//     }
//
// The same listing drives scene loading, cloning (with remapping of references inside the cloned
// subtree) and trace dumps. A visitor may read or write the fields it is handed; VisitFields must list
// the same fields in the same order every time it is called.
// Supported field types: bool, int32_t, float, std::string, Vec2, Vec3, Color, ObjectRef,
// ComponentRef<T>, AssetRef<T>, Curve, enums (carried as int32), plain records (a type with a
// VisitFields(FieldVisitor&) member) and std::vector of any of these (not std::vector<bool>).

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/curve.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/math.hpp"

namespace orchard {

enum class FieldFlag : uint32_t {
  None = 0,
  NoCopy = 1,  // not copied into a clone: the clone's field keeps its default
  NoFile = 2,  // not read from scene files (a file naming it is an error)
  NoDump = 4,  // left out of trace dumps
  Private = NoCopy | NoFile,
};
constexpr FieldFlag operator|(FieldFlag a, FieldFlag b) {
  return static_cast<FieldFlag>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(FieldFlag flags, FieldFlag flag) {
  return (static_cast<uint32_t>(flags) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

class FieldVisitor;

// A plain record: a type that lists its fields with a VisitFields member.
template <class T>
concept FieldRecord = requires(T& record, FieldVisitor& visitor) { record.VisitFields(visitor); };

// Which components a ComponentRef<T> field may hold, or a lookup of T finds: those whose dynamic type
// is T or derives from it.
struct ComponentFilter {
  bool (*matches)(const Component&) = nullptr;
  const std::type_info* type = nullptr;
};

template <class T>
const ComponentFilter& FilterFor() {
  static const ComponentFilter filter{[](const Component& c) {
                                        // Every component is a Component; the cast would be a non-null compare.
                                        if constexpr (std::is_same_v<T, Component>) return true;
                                        else return dynamic_cast<const T*>(&c) != nullptr;
                                      },
                                      &typeid(T)};
  return filter;
}

// Type-erased access to a std::vector field.
class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual size_t size() const = 0;
  virtual void resize(size_t size) = 0;
  // Visits element i as a field with an empty name.
  virtual void visitElement(size_t index, FieldVisitor& visitor) = 0;
};

// Type-erased access to a plain record field.
class RecordAccess {
 public:
  virtual ~RecordAccess() = default;
  virtual void visitFields(FieldVisitor& visitor) = 0;
};

// RecordAccess over a concrete record.
template <FieldRecord R>
class RecordOf final : public RecordAccess {
 public:
  explicit RecordOf(R& record) : record_(record) {}
  void visitFields(FieldVisitor& visitor) override { record_.VisitFields(visitor); }

 private:
  R& record_;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // One overload per supported type; an empty name means "the element itself" (inside a list).
  void field(std::string_view name, bool& value, FieldFlag flags = FieldFlag::None) { visitBool(name, value, flags); }
  void field(std::string_view name, int32_t& value, FieldFlag flags = FieldFlag::None) { visitInt(name, value, flags); }
  void field(std::string_view name, float& value, FieldFlag flags = FieldFlag::None) { visitFloat(name, value, flags); }
  void field(std::string_view name, std::string& value, FieldFlag flags = FieldFlag::None) {
    visitString(name, value, flags);
  }
  void field(std::string_view name, Vec2& value, FieldFlag flags = FieldFlag::None) { visitVec2(name, value, flags); }
  void field(std::string_view name, Vec3& value, FieldFlag flags = FieldFlag::None) { visitVec3(name, value, flags); }
  void field(std::string_view name, Color& value, FieldFlag flags = FieldFlag::None) { visitColor(name, value, flags); }
  void field(std::string_view name, ObjectRef& value, FieldFlag flags = FieldFlag::None) {
    visitObject(name, value, flags);
  }
  void field(std::string_view name, Curve& value, FieldFlag flags = FieldFlag::None) { visitCurve(name, value, flags); }

  template <class T>
  void field(std::string_view name, ComponentRef<T>& value, FieldFlag flags = FieldFlag::None) {
    visitComponent(name, value, FilterFor<T>(), flags);
  }

  template <class T>
  void field(std::string_view name, AssetRef<T>& value, FieldFlag flags = FieldFlag::None) {
    visitAsset(name, value, flags);
  }

  template <class E>
    requires std::is_enum_v<E>
  void field(std::string_view name, E& value, FieldFlag flags = FieldFlag::None) {
    int32_t number = static_cast<int32_t>(value);
    visitInt(name, number, flags);
    value = static_cast<E>(number);
  }

  template <FieldRecord R>
  void field(std::string_view name, R& value, FieldFlag flags = FieldFlag::None) {
    RecordOf<R> access(value);
    visitRecord(name, access, flags);
  }

  template <class T>
  void field(std::string_view name, std::vector<T>& value, FieldFlag flags = FieldFlag::None) {
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> fields are not supported; use std::vector<int32_t>");
    struct Access final : ListAccess {
      explicit Access(std::vector<T>& v) : items(v) {}
      size_t size() const override { return items.size(); }
      void resize(size_t size) override { items.resize(size); }
      void visitElement(size_t index, FieldVisitor& visitor) override { visitor.field({}, items[index]); }
      std::vector<T>& items;
    } access(value);
    visitList(name, access, flags);
  }

 protected:
  virtual void visitBool(std::string_view name, bool& value, FieldFlag flags) = 0;
  virtual void visitInt(std::string_view name, int32_t& value, FieldFlag flags) = 0;
  virtual void visitFloat(std::string_view name, float& value, FieldFlag flags) = 0;
  virtual void visitString(std::string_view name, std::string& value, FieldFlag flags) = 0;
  virtual void visitVec2(std::string_view name, Vec2& value, FieldFlag flags) = 0;
  virtual void visitVec3(std::string_view name, Vec3& value, FieldFlag flags) = 0;
  virtual void visitColor(std::string_view name, Color& value, FieldFlag flags) = 0;
  virtual void visitObject(std::string_view name, ObjectRef& value, FieldFlag flags) = 0;
  virtual void visitCurve(std::string_view name, Curve& value, FieldFlag flags) = 0;
  // `value` holds only components accepted by `filter`; assign only such components to it.
  virtual void visitComponent(std::string_view name, ComponentRefBase& value, const ComponentFilter& filter,
                              FieldFlag flags) = 0;
  // `value.kind()` tells the asset kind; assign only assets of that kind.
  virtual void visitAsset(std::string_view name, AssetRefBase& value, FieldFlag flags) = 0;
  virtual void visitList(std::string_view name, ListAccess& list, FieldFlag flags) = 0;
  virtual void visitRecord(std::string_view name, RecordAccess& record, FieldFlag flags) = 0;
};

}  // namespace orchard
