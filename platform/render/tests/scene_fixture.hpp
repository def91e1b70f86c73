#pragma once
// A runtime over a test asset folder with the render components (and any others the test registers),
// loading real scene files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/runtime.hpp"
#include "platform/render/register_render.hpp"

namespace orchard {

inline std::filesystem::path SourceDir() {
  const char* dir = std::getenv("ORCHARD_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

class SceneFixture : public ::testing::Test {
 protected:
  explicit SceneFixture(std::filesystem::path assetRoot = SourceDir() / "platform/render/tests/assets")
      : runtime(RuntimeOptions{7, std::move(assetRoot)}) {
    registerRender(runtime);
  }

  GameObject& Object(const std::string& path) {
    GameObject* found = runtime.scene().Find(path);
    if (!found) throw std::runtime_error("no object " + path);
    return *found;
  }

  Runtime runtime;
};

// The pixel of the 540 × 960 frame that shows world point (x, y) of a camera of size 5 at the origin.
inline std::pair<int, int> PixelOfWorld(float x, float y) {
  return {static_cast<int>((x + 2.8125f) * 96), static_cast<int>((5 - y) * 96)};
}

}  // namespace orchard
