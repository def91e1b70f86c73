// The shipped art: every SVG below assets/art keeps to what the game's rasteriser draws, draws
// something, stays small, and is listed in the folder's README (the scene authors pick names there).
#include "tools/art-preview/art_catalogue.hpp"
#include "tools/art-preview/contact_sheet.hpp"
#include "tools/art-preview/svg_rules.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace orchard::art {
namespace {

std::filesystem::path ArtDir() {
    const char* source = std::getenv("ORCHARD_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "assets" / "art";
}

class ArtFiles : public ::testing::Test {
protected:
    const std::filesystem::path artDir = ArtDir();
    const std::vector<std::filesystem::path> files = ListSvgFiles(artDir);
};

TEST_F(ArtFiles, EveryFileKeepsToTheDrawnSubset) {
    ASSERT_FALSE(files.empty()) << "no art found below " << artDir;
    for (const auto& file : files) {
        for (const auto& problem : CheckSvgRules(ReadTextFile(artDir / file))) {
            ADD_FAILURE() << file.string() << ":" << problem.line << ": " << problem.message;
        }
    }
}

TEST_F(ArtFiles, EveryFileRasterisesToAVisiblePicture) {
    for (const auto& file : files) {
        const SurfacePtr picture = RasteriseSvgFile(artDir / file, 64, 64);
        EXPECT_GT(CoveredFraction(*picture), 0.01) << file.string() << " draws almost nothing";
    }
}

TEST_F(ArtFiles, EveryFileStaysSmall) {
    constexpr std::uintmax_t kLimit = 16 * 1024;  // hand-drawn art of a few KB; larger means generated noise
    for (const auto& file : files) {
        EXPECT_LE(std::filesystem::file_size(artDir / file), kLimit) << file.string();
    }
}

TEST_F(ArtFiles, ReadmeListsExactlyTheFilesThatExist) {
    const std::string readme = ReadTextFile(artDir / "README.md");
    std::set<std::string> listed;  // every `name.svg` in backticks
    for (std::size_t open = readme.find('`'); open != std::string::npos; open = readme.find('`', open + 1)) {
        const std::size_t close = readme.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string quoted = readme.substr(open + 1, close - open - 1);
        if (quoted.ends_with(".svg")) listed.insert(quoted);
        open = close;
    }
    std::set<std::string> present;
    for (const auto& file : files) present.insert(file.generic_string());
    for (const auto& file : present) EXPECT_TRUE(listed.contains(file)) << file << " is missing from README.md";
    for (const auto& file : listed) EXPECT_TRUE(present.contains(file)) << "README.md lists " << file << ", which does not exist";
}

}  // namespace
}  // namespace orchard::art
