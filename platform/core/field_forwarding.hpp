#pragma once
// Internal to core: a FieldVisitor base that sends every single-value field to one template member
// `Derived::value(name, field, flags)`, for visitors that treat all of them alike (cloning). Lists and
// records stay for the derived class; it may still override single visits it treats apart.

#include "platform/core/fields.hpp"

namespace orchard {

template <class Derived>
class ValueForwardingVisitor : public FieldVisitor {
 protected:
  void visitBool(std::string_view n, bool& v, FieldFlag f) override { self().value(n, v, f); }
  void visitInt(std::string_view n, int32_t& v, FieldFlag f) override { self().value(n, v, f); }
  void visitFloat(std::string_view n, float& v, FieldFlag f) override { self().value(n, v, f); }
  void visitString(std::string_view n, std::string& v, FieldFlag f) override { self().value(n, v, f); }
  void visitVec2(std::string_view n, Vec2& v, FieldFlag f) override { self().value(n, v, f); }
  void visitVec3(std::string_view n, Vec3& v, FieldFlag f) override { self().value(n, v, f); }
  void visitColor(std::string_view n, Color& v, FieldFlag f) override { self().value(n, v, f); }
  void visitObject(std::string_view n, ObjectRef& v, FieldFlag f) override { self().value(n, v, f); }
  void visitCurve(std::string_view n, Curve& v, FieldFlag f) override { self().value(n, v, f); }
  void visitComponent(std::string_view n, ComponentRefBase& v, const ComponentFilter&, FieldFlag f) override {
    self().value(n, v, f);
  }
  void visitAsset(std::string_view n, AssetRefBase& v, FieldFlag f) override { self().value(n, v, f); }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace orchard
