#pragma once
// The component registry: for each component class its type name (the name scene files use), its
// factory, its reflection (VisitFields) and its method table, the exact method names that timed
// invocations, host messages, button bindings and animation events call.
//
//     class KnifeScript : public Component {
//      public:
//       static void Methods(MethodTable<KnifeScript>& m) {
//         m.add("Inst", &KnifeScript::Inst);
//         m.add("gameOv", &KnifeScript::gameOv);
//       }
//       ...
//     };
//     void registerPlayComponents(ComponentRegistry& r) { r.add<KnifeScript>("KnifeScript"); }
//
// Modules expose such registerXComponents functions; the app calls them (no static initialisers).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>

#include "platform/core/component.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

// The argument of a call by name: none, a text, an integer, a float or an object.
using MethodArg = std::variant<std::monostate, std::string, int32_t, float, ObjectRef>;

// Thrown by a call by name whose method does not exist or does not take the given argument.
class MethodError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One callable method: takes the component and the argument.
struct Method {
  enum class Takes { Nothing, Text, Int, Float, Object };
  Takes takes = Takes::Nothing;
  std::function<void(Component&, const MethodArg&)> call;
};

// Untyped method table of one class.
class MethodSet {
 public:
  const Method* find(std::string_view name) const;
  void add(std::string name, Method method);

 private:
  std::map<std::string, Method, std::less<>> methods_;
};

// Typed view used by a class's static Methods function; the member may belong to a base class of T.
template <class T>
class MethodTable {
 public:
  explicit MethodTable(MethodSet& set) : set_(set) {}

  template <class Base>
    requires std::is_base_of_v<Base, T>
  void add(std::string name, void (Base::*method)()) {
    set_.add(std::move(name), {Method::Takes::Nothing, [method](Component& c, const MethodArg&) {
                                 (static_cast<T&>(c).*method)();
                               }});
  }
  template <class Base>
    requires std::is_base_of_v<Base, T>
  void add(std::string name, void (Base::*method)(const std::string&)) {
    set_.add(std::move(name), {Method::Takes::Text, [method](Component& c, const MethodArg& arg) {
                                 (static_cast<T&>(c).*method)(std::get<std::string>(arg));
                               }});
  }
  template <class Base>
    requires std::is_base_of_v<Base, T>
  void add(std::string name, void (Base::*method)(int32_t)) {
    set_.add(std::move(name), {Method::Takes::Int, [method](Component& c, const MethodArg& arg) {
                                 (static_cast<T&>(c).*method)(std::get<int32_t>(arg));
                               }});
  }
  template <class Base>
    requires std::is_base_of_v<Base, T>
  void add(std::string name, void (Base::*method)(float)) {
    set_.add(std::move(name), {Method::Takes::Float, [method](Component& c, const MethodArg& arg) {
                                 (static_cast<T&>(c).*method)(std::get<float>(arg));
                               }});
  }
  template <class Base>
    requires std::is_base_of_v<Base, T>
  void add(std::string name, void (Base::*method)(ObjectRef)) {
    set_.add(std::move(name), {Method::Takes::Object, [method](Component& c, const MethodArg& arg) {
                                 (static_cast<T&>(c).*method)(std::get<ObjectRef>(arg));
                               }});
  }

 private:
  MethodSet& set_;
};

struct ComponentOptions {
  // Include this type's fields in trace dumps (Runtime::DumpState).
  bool dump = false;
};

// A registered component type.
class ComponentType {
 public:
  ComponentType(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> factory,
                ComponentOptions options, bool updates)
      : name_(std::move(name)), type_(type), factory_(std::move(factory)), options_(options), updates_(updates) {}

  const std::string& name() const { return name_; }
  // False when the class surely keeps Component's empty Update: the update pass then skips its instances.
  bool updates() const { return updates_; }
  std::type_index typeIndex() const { return type_; }
  const ComponentOptions& options() const { return options_; }
  std::unique_ptr<Component> Create() const { return factory_(); }
  const MethodSet& methods() const { return methods_; }
  MethodSet& methods() { return methods_; }

  // Calls `method` on `component` (which must be of this type) with `arg`. A method taking nothing
  // accepts any argument and ignores it (as animation events and buttons with a parameter expect);
  // otherwise the argument must match. Throws MethodError for an unknown name or a mismatch.
  void Call(Component& component, std::string_view method, const MethodArg& arg = {}) const;

 private:
  std::string name_;
  std::type_index type_;
  std::function<std::unique_ptr<Component>()> factory_;
  ComponentOptions options_;
  bool updates_;
  MethodSet methods_;
};

// Whether T may have an Update of its own. One that is hidden from outside (a private override) counts
// as its own: only a public Update that is Component's own tells that there is none.
template <class T>
constexpr bool MayUpdate() {
  if constexpr (requires { &T::Update; })
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  else
    return true;
}

class ComponentRegistry {
 public:
  // Registers T under `name`. T must be default-constructible and derive from Component; a static
  // `Methods(MethodTable<T>&)` member, when present, fills the method table. Registering a name or a
  // class twice throws std::logic_error.
  template <class T>
  ComponentType& add(std::string name, ComponentOptions options = {}) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from orchard::Component");
    ComponentType& type = insert(std::make_unique<ComponentType>(
        std::move(name), std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); }, options,
        MayUpdate<T>()));
    if constexpr (requires(MethodTable<T>& table) { T::Methods(table); }) {
      MethodTable<T> table(type.methods());
      T::Methods(table);
    }
    return type;
  }

  // nullptr when unknown.
  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  // Throws std::logic_error naming the class when T was not registered.
  template <class T>
  const ComponentType& typeOf() const {
    if (const ComponentType* type = find(std::type_index(typeid(T)))) return *type;
    throwUnregistered(typeid(T));
  }

 private:
  ComponentType& insert(std::unique_ptr<ComponentType> type);
  [[noreturn]] static void throwUnregistered(const std::type_info& type);

  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::map<std::type_index, const ComponentType*> byType_;
};

}  // namespace orchard
