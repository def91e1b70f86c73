/*
 * Stores component types by name and by class, and runs their methods by name. ComponentType::Call
 * looks the name up in the type's MethodSet, compares the argument's kind with what the method
 * takes, and then invokes the stored function.
 */
#include "platform/core/component_registry.hpp"

#include "platform/core/type_name.hpp"

namespace orchard {

const Method* MethodSet::find(std::string_view name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

void MethodSet::add(std::string name, Method method) {
  // Checked explicitly because emplace would silently keep the first method and drop the second.
  if (methods_.count(name)) throw std::logic_error("method \"" + name + "\" listed twice in one method table");
  methods_.emplace(std::move(name), std::move(method));
}

namespace {

Method::Takes TakesOf(const MethodArg& arg) {
  // The case numbers are positions in the MethodArg variant, so reordering its alternatives means
  // changing them too. Index 0, no argument, falls to the default.
  switch (arg.index()) {
    case 1: return Method::Takes::Text;
    case 2: return Method::Takes::Int;
    case 3: return Method::Takes::Float;
    case 4: return Method::Takes::Object;
    default: return Method::Takes::Nothing;
  }
}

const char* Describe(Method::Takes takes) {
  switch (takes) {
    case Method::Takes::Text: return "a text";
    case Method::Takes::Int: return "an integer";
    case Method::Takes::Float: return "a float";
    case Method::Takes::Object: return "an object";
    case Method::Takes::Nothing: break;
  }
  return "no argument";
}

}  // namespace

void ComponentType::Call(Component& component, std::string_view name, const MethodArg& arg) const {
  const Method* method = methods_.find(name);
  if (!method) throw MethodError(name_ + " has no method \"" + std::string(name) + "\"");
  Method::Takes given = TakesOf(arg);
  // Kinds must match exactly, with no conversion: an integer given to a method that takes a float
  // throws. The check also guards the std::get in the stored function, which would otherwise throw
  // std::bad_variant_access.
  if (method->takes != Method::Takes::Nothing && method->takes != given)
    throw MethodError(name_ + "." + std::string(name) + " takes " + Describe(method->takes) + ", given " +
                      Describe(given));
  method->call(component, arg);
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

ComponentType& ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
  // Both checks run before either map changes, so a rejected type leaves the registry as it was.
  if (byName_.count(type->name()))
    throw std::logic_error("component type name \"" + type->name() + "\" registered twice");
  if (auto earlier = byType_.find(type->typeIndex()); earlier != byType_.end())
    throw std::logic_error("component \"" + type->name() + "\": its class is already registered as \"" +
                           earlier->second->name() + "\"");
  // The reference outlives the move below, since moving the unique_ptr does not move the type it
  // owns. byName_ is the owner; byType_ holds plain pointers to the same objects.
  ComponentType& stored = *type;
  byType_.emplace(stored.typeIndex(), &stored);
  byName_.emplace(stored.name(), std::move(type));
  return stored;
}

void ComponentRegistry::throwUnregistered(const std::type_info& type) {
  throw std::logic_error("component class " + TypeName(type) +
                         " is not registered; call registry.add<T>(\"Name\") before using it");
}

}  // namespace orchard
