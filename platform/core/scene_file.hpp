#pragma once
// Scene and template files (JSON; the format is described in assets/README.md). Loading goes through
// the component registry and the field reflection; every error names the file, the object path and
// the field.

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/handles.hpp"

namespace orchard {

class AssetLibrary;
class Component;
class ComponentRegistry;
class GameObject;
class Scene;
class Transform;
struct ComponentFilter;

// A load failure: `what()` reads "<file>: <object path>: <field>: <problem>" (parts that do not apply
// are left out).
class SceneFileError : public std::runtime_error {
 public:
  SceneFileError(std::string file, std::string objectPath, std::string field, const std::string& problem);
  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  const std::string& field() const { return field_; }

 private:
  std::string file_;
  std::string objectPath_;
  std::string field_;
};

// Loads scene files into a scene, making the components the registry names and loading the assets
// their fields name, and keeps the loaded templates (by path) for the scene's lifetime.
class SceneFileLoader {
 public:
  SceneFileLoader(Scene& scene, const ComponentRegistry& registry, AssetLibrary& assets)
      : scene_(scene), registry_(registry), assets_(assets) {}

  // Creates the scene file's objects as roots; Awake/OnEnable run after every object and field of the
  // file is in place (parents before children). Throws SceneFileError.
  void LoadScene(const std::string& path);

  // The root of the template file at `path`, loaded once and kept under the scene's inactive template
  // holder, so lookups never see it; a clone of it is active when its own flag is. Throws SceneFileError.
  GameObject& LoadTemplate(const std::string& path);

  // Forgets the loaded templates (their objects go with the scene).
  void Forget() { templates_.clear(); }

 private:
  struct FileState;  // one file being read: its JSON, its top-level objects, references to resolve
  friend class FieldReader;

  FileState open(const std::string& path);
  GameObject& buildObject(FileState& file, const nlohmann::json& node, Transform* parent, const std::string& parentPath);
  void buildComponents(FileState& file, GameObject& object, const nlohmann::json& list, const std::string& objectPath);
  void resolveReferences(FileState& file);
  void discard(FileState& file);
  static Component* firstMatching(GameObject& object, const ComponentFilter& filter);

  Scene& scene_;
  const ComponentRegistry& registry_;
  AssetLibrary& assets_;
  std::map<std::string, ObjectRef> templates_;
  std::set<std::string> loading_;  // template files being read, to refuse a template that contains itself
};

}  // namespace orchard
