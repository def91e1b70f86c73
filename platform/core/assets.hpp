#pragma once
// Asset references and the asset library. Core knows an asset only by its kind name and its path; the
// types (sprite, sound clip, animator controller, font ...) belong to later modules, each declaring
//     static constexpr const char* assetKind = "sprite";
// and registering a loader for its kind. Loaders must work headless (decode data, no window needed).
// Paths are relative to the asset root ("sprites/knife0.svg"), use '/', and may not leave the root.
// Loaded assets are cached by (kind, path): every reference to the same path shares one object.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace orchard {

// An untyped asset reference: kind, path ("" for an asset made at run time) and the loaded object.
class AssetRefBase {
 public:
  AssetRefBase() = default;
  AssetRefBase(std::string kind, std::string path, std::shared_ptr<void> asset)
      : kind_(std::move(kind)), path_(std::move(path)), asset_(std::move(asset)) {}

  const std::string& kind() const { return kind_; }
  const std::string& path() const { return path_; }
  bool empty() const { return asset_ == nullptr; }
  const std::shared_ptr<void>& asset() const { return asset_; }

  friend bool operator==(const AssetRefBase& a, const AssetRefBase& b) { return a.asset_ == b.asset_; }

 protected:
  std::string kind_;
  std::string path_;
  std::shared_ptr<void> asset_;
};

// A reference to an asset of type T. Empty (null) by default. Copying shares the asset.
template <class T>
class AssetRef : public AssetRefBase {
 public:
  AssetRef() { kind_ = T::assetKind; }
  // An asset made at run time (a sprite cut from a picture, say); `path` may stay empty.
  explicit AssetRef(std::shared_ptr<T> asset, std::string path = {})
      : AssetRefBase(T::assetKind, std::move(path), std::move(asset)) {}

  T* get() const { return static_cast<T*>(asset_.get()); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return asset_ != nullptr; }
};

// Thrown when an asset cannot be loaded: names the kind, the path and what failed.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a loader gets: the path as written and the file it names below the asset root.
struct AssetSource {
  std::string path;
  std::filesystem::path file;
};

class AssetLibrary {
 public:
  // Loaders receive the source and return the asset; they throw (any std::exception) on failure.
  using Loader = std::function<std::shared_ptr<void>(const AssetSource&)>;

  void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& root() const { return root_; }

  // Registers the loader of T's kind (replacing an earlier one).
  template <class T>
  void addLoader(std::function<std::shared_ptr<T>(const AssetSource&)> loader) {
    addLoader(T::assetKind, [loader = std::move(loader)](const AssetSource& source) -> std::shared_ptr<void> {
      return loader(source);
    });
  }
  void addLoader(const std::string& kind, Loader loader);

  // Loads (or returns the cached) asset of T's kind at `path`. Throws AssetError: no loader for the kind,
  // a path that is absolute or leaves the root, or the loader's own failure.
  template <class T>
  AssetRef<T> Load(const std::string& path) {
    return AssetRef<T>(std::static_pointer_cast<T>(Load(std::string(T::assetKind), path).asset()), path);
  }
  AssetRefBase Load(const std::string& kind, const std::string& path);

  // The file a relative asset path names below the root; throws AssetError for a path that is
  // absolute, contains "..", or is empty. Scene files are resolved through this too.
  std::filesystem::path Resolve(const std::string& path) const;

 private:
  std::filesystem::path root_ = "assets";
  std::map<std::string, Loader> loaders_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> cache_;
};

}  // namespace orchard
