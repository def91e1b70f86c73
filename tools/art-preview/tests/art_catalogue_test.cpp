#include "tools/art-preview/art_catalogue.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/scratch_directory.hpp"

namespace orchard::art {
namespace {

// A throwaway folder of empty files, removed when the test ends (a folder of its own, so runs of other
// checkouts at the same moment never share it).
class SvgFolder : public ::testing::Test {
protected:
    const orchard::testing::ScratchDirectory scratch{"art-catalogue"};
    const std::filesystem::path& root = scratch.path();
    void Touch(const std::string& relative) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "";
    }
};

TEST_F(SvgFolder, ListsOnlySvgFilesInNaturalOrder) {
    // Plain text order would put avatar_10 before avatar_2, so this set tells numeric order from
    // it. The .txt and .md files must be left out.
    for (const char* name : {"avatars/avatar_10.svg", "avatars/avatar_2.svg", "avatars/avatar_1.svg", "avatars/notes.txt",
                             "fruits/apple.svg", "avatars/avatar_browse.svg", "README.md"}) {
        Touch(name);
    }
    std::vector<std::string> listed;
    for (const auto& file : ListSvgFiles(root)) listed.push_back(file.generic_string());
    EXPECT_EQ(listed, (std::vector<std::string>{"avatars/avatar_1.svg", "avatars/avatar_2.svg", "avatars/avatar_10.svg",
                                                "avatars/avatar_browse.svg", "fruits/apple.svg"}));
}

TEST_F(SvgFolder, ReadingAMissingFileNamesIt) {
    try {
        ReadTextFile(root / "missing.svg");
        // Reached only if nothing was thrown, so a silent return fails the test.
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("missing.svg"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace orchard::art
