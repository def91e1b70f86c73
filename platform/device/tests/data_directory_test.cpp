// The data-directory rules (given directory, XDG_DATA_HOME, HOME) and directory creation.

#include "platform/device/data_directory.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/device/tests/test_files.hpp"

namespace orchard {
namespace {

// One row of the table; `name` is printed when the row fails.
struct ResolutionCase {
  const char* name;
  DataDirectorySources sources;
  const char* expected;
};

TEST(DataDirectory, ResolvesByTheRulesInOrder) {
  // Most rows also fill in the lower-ranked sources, so a wrong order would show up as a different
  // path. The "" in the last row makes an optional that holds an empty path, which is not the same
  // as nullopt and must still be passed over.
  const ResolutionCase cases[] = {
      {"given wins over everything", {"/tmp/given", "/xdg", "/home/u"}, "/tmp/given"},
      {"relative given is used as it is", {"relative/dir", "/xdg", "/home/u"}, "relative/dir"},
      {"absolute XDG_DATA_HOME", {std::nullopt, "/xdg", "/home/u"}, "/xdg/orchard-rush"},
      {"relative XDG_DATA_HOME is ignored", {std::nullopt, "xdg", "/home/u"}, "/home/u/.local/share/orchard-rush"},
      {"no XDG_DATA_HOME", {std::nullopt, std::nullopt, "/home/u"}, "/home/u/.local/share/orchard-rush"},
      {"empty given falls through", {"", std::nullopt, "/home/u"}, "/home/u/.local/share/orchard-rush"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveDataDirectory(c.sources), std::filesystem::path(c.expected)) << c.name;
  }
}

TEST(DataDirectory, NoHomeAnywhereSaysToPassDataDir) {
  try {
    // XDG_DATA_HOME is present but relative, so it is skipped, and with no home left the call
    // reaches the throw.
    ResolveDataDirectory({std::nullopt, "relative", std::nullopt});
    FAIL() << "expected an error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("--data-dir"), std::string::npos) << error.what();
  }
}

TEST(DataDirectory, EnsureCreatesMissingParentsAndNamesAFileInTheWay) {
  testing::TemporaryDirectory temporary;
  const auto nested = temporary.path() / "a" / "b" / "orchard-rush";
  EnsureDirectory(nested);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EnsureDirectory(nested);  // existing directory is fine

  const auto plainFile = temporary.path() / "plain";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // next step.
  std::ofstream(plainFile) << "x";
  try {
    // A regular file stands where a parent directory is needed, so creation fails. The message
    // must name the full path that was asked for, not just the blocking parent.
    EnsureDirectory(plainFile / "sub");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find((plainFile / "sub").string()), std::string::npos) << error.what();
  }
  // Here the path itself is the file, and the error type must be the same.
  EXPECT_THROW(EnsureDirectory(plainFile), std::runtime_error);
}

}  // namespace
}  // namespace orchard
