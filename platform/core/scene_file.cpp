/*
 * Builds objects and components from JSON scene and template files. A file is opened and parsed,
 * buildObject walks its tree recursively, and a FieldReader fills each component's fields.
 * References to objects in the same file are noted in FileState and filled by resolveReferences
 * once the whole tree exists; only then are a scene's roots activated. Templates are built under
 * the scene's template holder, cached by path and cloned for instances. A failure while building
 * discards what the file made so far and passes on the exception.
 */
#include "platform/core/scene_file.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/assets.hpp"
#include "platform/core/clone.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/object_builder.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/type_name.hpp"

namespace orchard {

using nlohmann::json;

namespace {

// Empty parts are left out with their separator, so a file-wide problem reads "a.json: problem"
// and a field's reads "a.json: Canvas/GameOver: tag: problem".
std::string JoinParts(const std::string& file, const std::string& objectPath, const std::string& field,
                      const std::string& problem) {
  std::string text = file;
  for (const std::string* part : {&objectPath, &field})
    if (!part->empty()) text += ": " + *part;
  return text + ": " + problem;
}

// A top-level object's path is its bare name, without a leading slash, which is also the form
// references use.
std::string ChildPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

const std::set<std::string> kObjectKeys = {"name", "tag", "layer", "active", "transform", "components", "children"};
// Has no "components" or "children": an instance takes both from its template and may override
// only these values on its root.
const std::set<std::string> kInstanceKeys = {"template", "name", "tag", "layer", "active", "transform"};
const std::set<std::string> kTransformKeys = {"position", "rotation", "scale"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

}  // namespace

// The base class is initialised before the members, so JoinParts reads the three strings before
// they are moved away.
SceneFileError::SceneFileError(std::string file, std::string objectPath, std::string field, const std::string& problem)
    : std::runtime_error(JoinParts(file, objectPath, field, problem)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)) {}

// State of one file while it loads. A template loaded in the middle of another file gets its own,
// so roots and waiting references of the two never mix.
struct SceneFileLoader::FileState {
  std::string path;
  json document;
  std::vector<GameObject*> roots;  // the file's top-level objects, in order
  // Either object or component is set, never both, and filter goes with component. These are
  // addresses of fields inside built components, so the fields must stay where they are, and the
  // filter must stay alive, until resolveReferences has run.
  struct PendingReference {
    ObjectRef* object = nullptr;
    ComponentRefBase* component = nullptr;
    const ComponentFilter* filter = nullptr;
    std::string target;  // path from the file's top level
    std::string objectPath;
    std::string field;
  };
  std::vector<PendingReference> references;

  // Callers count on this not returning: after a failed check they go straight on to use the value
  // as if it had passed.
  [[noreturn]] void fail(const std::string& objectPath, const std::string& field, const std::string& problem) const {
    throw SceneFileError(path, objectPath, field, problem);
  }
};

// Reads one JSON object's values into the fields a VisitFields lists, checking every value's type.
// Scalars convert at once; references to objects of the file wait until the whole file is built.
class FieldReader final : public FieldVisitor {
 public:
  // The JSON node is kept by reference and must outlive the reader. fieldPath is the prefix for
  // error messages, starting with the component's type name.
  FieldReader(SceneFileLoader& loader, SceneFileLoader::FileState& file, std::string objectPath, const json& node,
              std::string fieldPath)
      : loader_(loader), file_(file), objectPath_(std::move(objectPath)), node_(node), fieldPath_(std::move(fieldPath)) {}

  // Refuses keys that name no field (a typo must not pass silently).
  void RejectUnknownKeys() const {
    // Meaningful only after the visit, since seen_ is filled by the lookups the visit makes.
    for (const auto& [key, value] : node_.items())
      if (!seen_.count(key)) file_.fail(objectPath_, join(key), "unknown field");
  }

 protected:
  void visitBool(std::string_view n, bool& v, FieldFlag f) override {
    if (const json* j = lookup(n, f)) {
      if (!j->is_boolean()) fail(n, "expected true or false");
      v = j->get<bool>();
    }
  }
  void visitInt(std::string_view n, int32_t& v, FieldFlag f) override {
    if (const json* j = lookup(n, f)) {
      if (!j->is_number_integer()) fail(n, "expected an integer");
      // Unsigned values are compared as unsigned first. Read as int64_t, 18446744073709551615
      // would turn into -1 and pass the signed range test. With the split, 3000000000 is refused
      // too, and the cast below cannot lose digits.
      if (j->is_number_unsigned() ? j->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                  : (j->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                     j->get<int64_t>() > std::numeric_limits<int32_t>::max()))
        fail(n, "integer out of the 32-bit range");
      v = static_cast<int32_t>(j->get<int64_t>());
    }
  }
  void visitFloat(std::string_view n, float& v, FieldFlag f) override {
    // Whole numbers are accepted as well, so 3 in the file gives 3.0.
    if (const json* j = lookup(n, f)) v = number(*j, n);
  }
  void visitString(std::string_view n, std::string& v, FieldFlag f) override {
    if (const json* j = lookup(n, f)) {
      if (!j->is_string()) fail(n, "expected a text");
      v = j->get<std::string>();
    }
  }
  void visitVec2(std::string_view n, Vec2& v, FieldFlag f) override {
    if (const json* j = lookup(n, f)) {
      std::vector<float> xs = numbers(*j, n, 2, 2);
      v = {xs[0], xs[1]};
    }
  }
  void visitVec3(std::string_view n, Vec3& v, FieldFlag f) override {
    if (const json* j = lookup(n, f)) v = ReadVec3(*j, [&](const std::string& p) { fail(n, p); });
  }
  void visitColor(std::string_view n, Color& v, FieldFlag f) override {
    if (const json* j = lookup(n, f)) {
      std::vector<float> c = numbers(*j, n, 3, 4);
      // Alpha is optional: [1, 0.5, 0] becomes fully opaque with alpha 1.
      v = {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
    }
  }
  void visitCurve(std::string_view n, Curve& v, FieldFlag f) override {
    const json* j = lookup(n, f);
    if (!j) return;
    if (!j->is_array()) fail(n, "expected a list of keys [time, value] or [time, value, inTangent, outTangent]");
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < j->size(); ++i) {
      // The index goes into the label so that an error names the key at fault, such as "fade[2]".
      std::string at = std::string(n) + "[" + std::to_string(i) + "]";
      std::vector<float> k = numbers((*j)[i], at, 2, 4);
      // The range 2 to 4 lets three numbers through, which would be a key with an inTangent but no
      // outTangent, so that case is refused here. With two numbers both tangents are 0.
      if (k.size() == 3) fail(at, "a key has 2 or 4 numbers");
      keys.push_back({k[0], k[1], k.size() == 4 ? k[2] : 0.0f, k.size() == 4 ? k[3] : 0.0f});
    }
    v = Curve(std::move(keys));
  }
  void visitObject(std::string_view n, ObjectRef& v, FieldFlag f) override {
    const json* j = lookup(n, f);
    if (!j) return;
    // Cleared first, so a null in the file overrides the field's default, and a reference that has
    // to wait is empty until it is resolved.
    v = ObjectRef();
    if (j->is_null()) return;
    if (const std::string* templatePath = templateOf(*j, n)) {
      // A template can be linked at once, because LoadTemplate returns it complete with its own
      // references filled.
      v = templateRoot(*templatePath, n);
      return;
    }
    // The named object may stand further down in the file and not exist yet, so the field's
    // address is kept with the path, plus the place to report if nothing matches.
    file_.references.push_back({&v, nullptr, nullptr, referencePath(*j, n), objectPath_, join(n)});
  }
  void visitComponent(std::string_view n, ComponentRefBase& v, const ComponentFilter& filter, FieldFlag f) override {
    const json* j = lookup(n, f);
    if (!j) return;
    v = ComponentRefBase();
    if (j->is_null()) return;
    if (const std::string* templatePath = templateOf(*j, n)) {
      GameObject& root = templateRoot(*templatePath, n);
      // Searches the template's root alone, not its children, and takes the first component that
      // matches.
      Component* found = SceneFileLoader::firstMatching(root, filter);
      if (!found) fail(n, "template \"" + *templatePath + "\" has no " + TypeName(*filter.type) + " on its root");
      v = ComponentRefBase(found);
      return;
    }
    file_.references.push_back({nullptr, &v, &filter, referencePath(*j, n), objectPath_, join(n)});
  }
  void visitAsset(std::string_view n, AssetRefBase& v, FieldFlag f) override {
    const json* j = lookup(n, f);
    if (!j) return;
    if (j->is_null()) {
      // Null replaces the field's default, while the kind of asset the field accepts is kept.
      v = AssetRefBase(v.kind(), "", nullptr);
      return;
    }
    if (!j->is_string()) fail(n, "expected the path of a " + v.kind() + " or null");
    try {
      v = loader_.assets_.Load(v.kind(), j->get<std::string>());
    } catch (const AssetError& error) {
      // The asset error is turned into a scene file error, so the message also says which object
      // and field asked for the asset.
      fail(n, error.what());
    }
  }
  void visitList(std::string_view n, ListAccess& list, FieldFlag f) override {
    const json* j = lookup(n, f);
    if (!j) return;
    if (!j->is_array()) fail(n, "expected a list");
    // Sized once, before any element is read. Waiting references keep the addresses of elements,
    // and a later resize could move them.
    list.resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
      // Each element gets its own reader whose node is the item itself, so a visit with an empty
      // name reads that item. Errors inside then read like "Spawner.waves[2].count".
      FieldReader element(loader_, file_, objectPath_, (*j)[i], join(n) + "[" + std::to_string(i) + "]");
      list.visitElement(i, element);
    }
  }
  void visitRecord(std::string_view n, RecordAccess& record, FieldFlag f) override {
    const json* j = lookup(n, f);
    if (!j) return;
    if (!j->is_object()) fail(n, "expected an object of fields");
    // A reader of its own gives the record its own set of seen names, so a key is checked against
    // the record's fields and not those of the component around it.
    FieldReader inner(loader_, file_, objectPath_, *j, join(n));
    record.visitFields(inner);
    inner.RejectUnknownKeys();
  }

 public:
  template <class Fail>
  static Vec3 ReadVec3(const json& j, Fail&& fail) {
    // The fail callable must throw, because the code below indexes three items without another
    // check. Being a parameter, it lets component fields and object transforms each report in
    // their own terms.
    if (!j.is_array() || j.size() != 3) fail("expected [x, y, z]");
    for (const json& item : j)
      if (!item.is_number()) fail("expected [x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  }

 private:
  // The value for field `name`, or nullptr when the file leaves it at its default. An empty name is
  // a list element: the node itself.
  const json* lookup(std::string_view name, FieldFlag flags) {
    if (name.empty()) return &node_;
    if (!node_.is_object()) fail({}, "expected an object of fields");
    // Noted before the search, so a field counts as known whether or not the file sets it.
    seen_.insert(std::string(name));
    auto it = node_.find(std::string(name));
    if (it == node_.end()) return nullptr;
    // Comes after the search: a NoFile field is an error only when the file names it, and is
    // skipped quietly otherwise.
    if (HasFlag(flags, FieldFlag::NoFile)) fail(name, "this field is not set from scene files");
    return &*it;
  }
  // "Spawner.waves[2]" and "count" give "Spawner.waves[2].count"; an empty name, as for a list
  // element, gives the prefix alone.
  std::string join(std::string_view name) const {
    if (name.empty()) return fieldPath_;
    return fieldPath_.empty() ? std::string(name) : fieldPath_ + "." + std::string(name);
  }
  [[noreturn]] void fail(std::string_view name, const std::string& problem) const {
    file_.fail(objectPath_, join(name), problem);
  }
  float number(const json& j, std::string_view name) const {
    if (!j.is_number()) fail(name, "expected a number");
    return j.get<float>();
  }
  // Accepts from least to most numbers, both included. Equal bounds ask for an exact count and
  // only change the wording of the message.
  std::vector<float> numbers(const json& j, std::string_view name, size_t least, size_t most) const {
    std::string shape = least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
    if (!j.is_array() || j.size() < least || j.size() > most) fail(name, "expected a list of " + shape + " numbers");
    std::vector<float> values;
    for (const json& item : j) values.push_back(number(item, name));
    return values;
  }
  // {"template": "file"} names a template; {"ref": "A/B"} an object of this file.
  const std::string* templateOf(const json& j, std::string_view name) const {
    // Exactly one key is allowed, so a value cannot hold both "template" and "ref".
    if (!j.is_object() || j.size() != 1 || !(j.contains("template") || j.contains("ref")))
      fail(name, "expected null, {\"ref\": \"path/in/this/file\"} or {\"template\": \"file.json\"}");
    auto it = j.find("template");
    // A null result means the value has a "ref" key, given the check above. The pointer returned
    // otherwise leads into the JSON itself and lives only as long as that does.
    if (it == j.end()) return nullptr;
    if (!it->is_string()) fail(name, "a template is named by its file path");
    return it->get_ptr<const std::string*>();
  }
  std::string referencePath(const json& j, std::string_view name) const {
    // Call only after templateOf has returned null; that is what guarantees the key is there.
    const json& ref = j.at("ref");
    if (!ref.is_string() || ref.get<std::string>().empty()) fail(name, "a reference is a path like \"Canvas/GameOver\"");
    return ref.get<std::string>();
  }
  GameObject& templateRoot(const std::string& path, std::string_view name) {
    try {
      return loader_.LoadTemplate(path);
    } catch (const SceneFileError& error) {
      // Puts the asking object and field in front of the inner message, so nested templates
      // produce an error that can be followed from the outer file to the inner one.
      fail(name, std::string("in template: ") + error.what());
    }
  }

  SceneFileLoader& loader_;
  SceneFileLoader::FileState& file_;
  std::string objectPath_;
  const json& node_;
  std::string fieldPath_;
  // Names the visit has asked for, present in the file or not.
  std::set<std::string> seen_;
};

// With several matches the first in the object's component order wins, and null means none. Used
// for references into this file and into templates alike, so both choose the same way.
Component* SceneFileLoader::firstMatching(GameObject& object, const ComponentFilter& filter) {
  for (Component* component : object.components())
    if (filter.matches(*component)) return component;
  return nullptr;
}

// Throws before any object exists, which is why callers may run it outside the try that discards.
// Resolving, opening and parsing failures all come out as errors of this file, with no object or
// field.
SceneFileLoader::FileState SceneFileLoader::open(const std::string& path) {
  FileState file;
  file.path = path;
  std::filesystem::path resolved;
  try {
    resolved = assets_.Resolve(path);
  } catch (const AssetError& error) {
    file.fail("", "", error.what());
  }
  std::ifstream in(resolved, std::ios::binary);
  if (!in) file.fail("", "", "cannot open " + resolved.string());
  try {
    file.document = json::parse(in);
  } catch (const json::parse_error& error) {
    file.fail("", "", std::string("not valid JSON: ") + error.what());
  }
  if (!file.document.is_object()) file.fail("", "", "expected a JSON object at the top");
  return file;
}

void SceneFileLoader::LoadScene(const std::string& path) {
  FileState file = open(path);
  try {
    for (const auto& [key, value] : file.document.items())
      if (key != "objects") file.fail("", key, "unknown key (a scene file holds \"objects\")");
    // A file without "objects" is a valid, empty scene.
    const json& objects = file.document.value("objects", json::array());
    if (!objects.is_array()) file.fail("", "objects", "expected a list of objects");
    for (const json& node : objects) buildObject(file, node, nullptr, "");
    resolveReferences(file);
  } catch (...) {
    // Catches whatever is thrown, not only file errors, so a half-built scene is removed in those
    // cases too before the exception goes on.
    discard(file);
    throw;
  }
  // Activation waits for the last reference, so callbacks of the first object can already use one
  // further down the file.
  ObjectBuilder builder(scene_);
  for (GameObject* root : file.roots) builder.Activate(*root);
}

GameObject& SceneFileLoader::LoadTemplate(const std::string& path) {
  if (auto it = templates_.find(path); it != templates_.end())
    if (GameObject* loaded = it->second.get()) return *loaded;
  // Catches loops through other files as well: if a.json instances b.json and b.json instances
  // a.json, the second request for a.json arrives while the first is still in loading_.
  if (loading_.count(path)) throw SceneFileError(path, "", "", "the template contains itself");
  FileState file = open(path);
  // Entered only after open has succeeded, since a throw from there would skip the erase and leave
  // the path marked as loading.
  loading_.insert(path);
  try {
    for (const auto& [key, value] : file.document.items())
      if (key != "object") file.fail("", key, "unknown key (a template file holds one \"object\")");
    if (!file.document.contains("object")) file.fail("", "object", "missing: a template file holds one \"object\"");
    GameObject& holder = scene_.templateHolder();
    // The holder is the parent in the tree, but the path starts empty. The template's object thus
    // counts as the file's top level, is recorded in roots, and references begin with its name.
    buildObject(file, file.document["object"], &holder.transform(), "");
    resolveReferences(file);
  } catch (...) {
    // Without this, the next attempt to load the same path would wrongly report that the template
    // contains itself.
    loading_.erase(path);
    discard(file);
    throw;
  }
  loading_.erase(path);
  // Cached only when complete, so no later caller can get a template with unfilled references.
  // There is one root because the file holds one object.
  templates_[path] = file.roots.front()->ref();
  return *file.roots.front();
}

// Builds one object and, by recursion, those below it. The object's own values come first, then
// its components, then its children. An empty parentPath marks a top-level object, whatever parent
// is.
GameObject& SceneFileLoader::buildObject(FileState& file, const json& node, Transform* parent,
                                         const std::string& parentPath) {
  if (!node.is_object()) file.fail(parentPath, "", "expected an object description");
  // Until the name is known the object has no path of its own, so these errors are reported at the
  // parent's.
  if (!node.contains("name") || !node["name"].is_string())
    file.fail(parentPath, "name", "every object needs a \"name\" text");
  const std::string name = node["name"].get<std::string>();
  const std::string path = ChildPath(parentPath, name);
  const bool instance = node.contains("template");
  // Checked before anything is created, so a misspelt key fails without leaving an object behind.
  for (const auto& [key, value] : node.items())
    if (!(instance ? kInstanceKeys : kObjectKeys).count(key))
      file.fail(path, key, instance ? "unknown key for a template instance" : "unknown key for an object");

  ObjectBuilder builder(scene_);
  GameObject* object;
  if (instance) {
    if (!node["template"].is_string()) file.fail(path, "template", "expected the template's file path");
    GameObject* original;
    try {
      original = &LoadTemplate(node["template"].get<std::string>());
    } catch (const SceneFileError& error) {
      file.fail(path, "template", error.what());
    }
    // The clone brings the template's tag, layer, active flag and transform; the keys read below
    // replace only what the instance states.
    object = &Cloner(builder).Clone(*original, parent);
    // The clone carries the template's name. References find objects by name, so the instance's
    // own must be in place before they are resolved.
    object->name = name;
  } else {
    object = &builder.NewObject(name, parent, true);
  }
  if (parentPath.empty()) file.roots.push_back(object);  // at once, so that a failure further down discards it

  if (node.contains("tag")) {
    if (!node["tag"].is_string()) file.fail(path, "tag", "expected a text");
    object->tag = node["tag"].get<std::string>();
  }
  if (node.contains("layer")) {
    const json& layer = node["layer"];
    // Compared in 64 bits, because a narrower read could cut 4294967296 down to 0 and accept it.
    if (!layer.is_number_integer() || layer.get<int64_t>() < 0 || layer.get<int64_t>() > 31)
      file.fail(path, "layer", "expected a layer number from 0 to 31");
    object->layer = layer.get<int>();
  }
  // Left out, a new object stays active and an instance keeps its template's flag.
  if (node.contains("active")) {
    if (!node["active"].is_boolean()) file.fail(path, "active", "expected true or false");
    builder.SetActiveSelf(*object, node["active"].get<bool>());
  }
  if (node.contains("transform")) {
    const json& transform = node["transform"];
    if (!transform.is_object()) file.fail(path, "transform", "expected {\"position\", \"rotation\", \"scale\"}");
    for (const auto& item : transform.items()) {
      // Named, not a structured binding: the lambda below captures it, which older compilers refuse.
      const std::string& key = item.key();
      const json& value = item.value();
      if (!kTransformKeys.count(key)) file.fail(path, "transform." + key, "unknown key");
      Vec3 v = FieldReader::ReadVec3(value, [&](const std::string& p) { file.fail(path, "transform." + key, p); });
      Transform& t = object->transform();
      // Only the parts the file gives are set, so {"position": [0, 2, 0]} leaves rotation and
      // scale as they were.
      if (key == "position") t.SetLocalPosition(v);
      if (key == "rotation") t.SetLocalEulerAngles(v);
      if (key == "scale") t.SetLocalScale(v);
    }
  }
  // Components and children came with the clone, and the key check has already refused both for an
  // instance.
  if (instance) return *object;

  if (node.contains("components")) buildComponents(file, *object, node["components"], path);
  if (node.contains("children")) {
    const json& children = node["children"];
    if (!children.is_array()) file.fail(path, "children", "expected a list of objects");
    // Children are built in file order under this object's path, which also keeps parentPath
    // non-empty so that they stay out of roots.
    for (const json& child : children) buildObject(file, child, &object->transform(), path);
  }
  return *object;
}

void SceneFileLoader::buildComponents(FileState& file, GameObject& object, const json& list,
                                      const std::string& objectPath) {
  if (!list.is_array()) file.fail(objectPath, "components", "expected a list of components");
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    // Errors name the entry by its position, such as "components[2]", until the type is known, and
    // by type name after that.
    std::string where = "components[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      file.fail(objectPath, where, "expected {\"type\": \"Name\", \"fields\": {...}}");
    for (const auto& [key, value] : entry.items())
      if (!kComponentKeys.count(key)) file.fail(objectPath, where + "." + key, "unknown key for a component");
    const std::string typeName = entry["type"].get<std::string>();
    const ComponentType* type = registry_.find(typeName);
    if (!type) file.fail(objectPath, where, "unknown component type \"" + typeName + "\"");
    bool enabled = true;
    if (entry.contains("enabled")) {
      if (!entry["enabled"].is_boolean()) file.fail(objectPath, typeName + ".enabled", "expected true or false");
      // Read before creation because NewComponent takes the flag as an argument. An entry without
      // it is enabled.
      enabled = entry["enabled"].get<bool>();
    }
    Component& component = ObjectBuilder(scene_).NewComponent(object, *type, enabled);
    // Without "fields" the component keeps the defaults it was created with.
    if (!entry.contains("fields")) continue;
    const json& fields = entry["fields"];
    if (!fields.is_object()) file.fail(objectPath, typeName, "\"fields\" must be an object");
    FieldReader reader(*this, file, objectPath, fields, typeName);
    // The component lists its fields and the reader fills those the file gives. Only after this
    // visit can leftover keys be told from known ones.
    component.VisitFields(reader);
    reader.RejectUnknownKeys();
  }
}

// Runs once the whole tree is built, so a reference may point forward, backward or into a template
// instance, whose cloned children are found like the others.
void SceneFileLoader::resolveReferences(FileState& file) {
  for (const FileState::PendingReference& reference : file.references) {
    const std::string& target = reference.target;
    size_t slash = target.find('/');
    // "Canvas/GameOver" looks for a root named "Canvas" and then "GameOver" below it. Without a
    // slash the whole text is the root's name, since substr with npos takes everything.
    std::string rootName = target.substr(0, slash);
    GameObject* found = nullptr;
    for (GameObject* root : file.roots) {
      if (root->name != rootName) continue;
      // When roots share a name, the first one that contains the rest of the path is taken; one
      // without it is passed over.
      Transform* at = slash == std::string::npos ? &root->transform() : root->transform().Find(target.substr(slash + 1));
      if (at) {
        found = &at->gameObject();
        break;
      }
    }
    if (!found) file.fail(reference.objectPath, reference.field, "no object \"" + target + "\" in this file");
    if (reference.object) {
      *reference.object = ObjectRef(found);
      continue;
    }
    // The object exists but must also carry a fitting component. If it has none the load fails, so
    // the field is not silently left empty.
    Component* component = firstMatching(*found, *reference.filter);
    if (!component)
      file.fail(reference.objectPath, reference.field,
                "object \"" + target + "\" has no " + TypeName(*reference.filter->type));
    *reference.component = ComponentRefBase(component);
  }
}

void SceneFileLoader::discard(FileState& file) {
  // Only what this file built goes, at once; what the frame has marked for destruction waits for its end.
  ObjectBuilder builder(scene_);
  // Templates this file caused to load completely belong to their own FileState, are not in these
  // roots, and stay cached.
  for (GameObject* root : file.roots) builder.Discard(*root);
  // A holder made for this file's templates alone goes too, leaving the scene as it was.
  builder.DiscardEmptyTemplateHolder();
}

}  // namespace orchard
