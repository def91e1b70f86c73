/*
 * Turns a kind and a relative path into a shared asset. Load looks in the cache first, and on a
 * miss finds the loader, resolves the path and runs the loader. An asset is stored only once
 * loading has succeeded, so a failed load is tried again on the next request.
 */
#include "platform/core/assets.hpp"

namespace orchard {

void AssetLibrary::addLoader(const std::string& kind, Loader loader) { loaders_[kind] = std::move(loader); }

std::filesystem::path AssetLibrary::Resolve(const std::string& path) const {
  if (path.empty()) throw AssetError("empty asset path");
  std::filesystem::path relative(path);
  // The leading characters are tested as well because is_absolute depends on the platform: "/a" is
  // not absolute on Windows, nor "\a" on POSIX.
  if (relative.is_absolute() || path.front() == '/' || path.front() == '\\')
    throw AssetError("asset path \"" + path + "\" is absolute; give it relative to the asset root");
  for (const auto& part : relative)
    if (part == "..") throw AssetError("asset path \"" + path + "\" leaves the asset root");
  return root_ / relative;
}

AssetRefBase AssetLibrary::Load(const std::string& kind, const std::string& path) {
  // The key is the path as written, so "a/b" and "a/./b" are loaded and cached separately.
  auto key = std::make_pair(kind, path);
  if (auto cached = cache_.find(key); cached != cache_.end()) return AssetRefBase(kind, path, cached->second);
  auto loader = loaders_.find(kind);
  if (loader == loaders_.end())
    throw AssetError("no loader for asset kind \"" + kind + "\" (asked for \"" + path + "\")");
  AssetSource source{path, Resolve(path)};
  std::shared_ptr<void> asset;
  try {
    asset = loader->second(source);
  } catch (const std::exception& error) {
    throw AssetError(kind + " \"" + path + "\": " + error.what());
  }
  if (!asset) throw AssetError(kind + " \"" + path + "\": the loader returned nothing");
  cache_.emplace(key, asset);
  return AssetRefBase(kind, path, asset);
}

}  // namespace orchard
