#pragma once
// What the settings store tests share: a data directory per test and a log that records its lines.

#include <string>
#include <vector>

#include "platform/device/log_sink.hpp"
#include "platform/device/tests/test_files.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard::testing {

class StoreTest : public ::testing::Test {
 protected:
  SettingsStoreOptions options() {
    SettingsStoreOptions options;
    options.log = [this](const std::string& line) { logLines.push_back(line); };
    return options;
  }
  std::filesystem::path storeFile() const { return directory.path() / SettingsStore::kFileName; }

  TemporaryDirectory directory;
  std::vector<std::string> logLines;
};

}  // namespace orchard::testing
