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

// Without the variable, the path is relative to the working directory, so the tests must then
// start from the source root.
std::filesystem::path ArtDir() {
    const char* source = std::getenv("ORCHARD_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "assets" / "art";
}

class ArtFiles : public ::testing::Test {
protected:
    // Must stay declared before files, because members are initialised in order and files is
    // listed from this path.
    const std::filesystem::path artDir = ArtDir();
    const std::vector<std::filesystem::path> files = ListSvgFiles(artDir);
};

TEST_F(ArtFiles, EveryFileKeepsToTheDrawnSubset) {
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(files.empty()) << "no art found below " << artDir;
    for (const auto& file : files) {
        for (const auto& problem : CheckSvgRules(ReadTextFile(artDir / file))) {
            ADD_FAILURE() << file.string() << ":" << problem.line << ": " << problem.message;
        }
    }
}

TEST_F(ArtFiles, EveryFileRasterisesToAVisiblePicture) {
    for (const auto& file : files) {
        // A square picture has 64x64 = 4096 pixels here, so at least 41 must be covered. This is a
        // stricter share than the 0.001 that art-preview itself uses.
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

// Compares two sets in both directions, so a new file needs its README entry and a deleted file
// must lose it. Names are paths below the art folder with forward slashes, such as
// `fruits/apple.svg`.
TEST_F(ArtFiles, ReadmeListsExactlyTheFilesThatExist) {
    const std::string readme = ReadTextFile(artDir / "README.md");
    std::set<std::string> listed;  // every `name.svg` in backticks
    for (std::size_t open = readme.find('`'); open != std::string::npos; open = readme.find('`', open + 1)) {
        const std::size_t close = readme.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string quoted = readme.substr(open + 1, close - open - 1);
        if (quoted.ends_with(".svg")) listed.insert(quoted);
        // Continues after the closing backtick; otherwise the text between two quoted names would
        // be read as a name too.
        open = close;
    }
    std::set<std::string> present;
    for (const auto& file : files) present.insert(file.generic_string());
    for (const auto& file : present) EXPECT_TRUE(listed.contains(file)) << file << " is missing from README.md";
    for (const auto& file : listed) EXPECT_TRUE(present.contains(file)) << "README.md lists " << file << ", which does not exist";
}

// Numbered sets are looked up by number (knife N is entry N of the knife sprites, avatar n is entry
// n - 1 of the built-in avatars), so a gap would shift every picture after it.
struct NumberedSet {
    const char* prefix;  // e.g. "knives/knife_"
    int first;
    // The least number of files the set must hold without a gap; more are allowed.
    int minimum;
};

// ArtFiles supplies the file list and WithParamInterface the set to check, so one test body serves
// every set.
class ArtNumberedSets : public ArtFiles, public ::testing::WithParamInterface<NumberedSet> {};

TEST_P(ArtNumberedSets, RunFromTheFirstNumberWithoutGaps) {
    const NumberedSet set = GetParam();
    std::set<std::string> present;
    for (const auto& file : files) present.insert(file.generic_string());
    // Counts upwards until a number is missing. With first 1 and files 1, 2 and 4, count stops at
    // 2, and the loop below then reports 4 because it is not less than 1 + 2.
    int count = 0;
    while (present.contains(set.prefix + std::to_string(set.first + count) + ".svg")) ++count;
    EXPECT_GE(count, set.minimum) << set.prefix;
    for (const auto& file : present) {
        if (!file.starts_with(set.prefix)) continue;
        // Cuts off the prefix and the four characters of ".svg": "avatars/avatar_10.svg" has 21
        // characters and a prefix of 15, which leaves the 2 of "10".
        const std::string number = file.substr(std::string(set.prefix).size(), file.size() - std::string(set.prefix).size() - 4);
        // Names such as avatar_browse share the prefix but carry no number, so they are not part
        // of the sequence.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        const int value = std::stoi(number);
        EXPECT_TRUE(value >= set.first && value < set.first + count) << file << " lies past a gap in its numbering";
    }
}

// Knives count from 0 and the other sets from 1, so a new set has to state its own first number.
INSTANTIATE_TEST_SUITE_P(Sets, ArtNumberedSets,
                         ::testing::Values(NumberedSet{"knives/knife_", 0, 8}, NumberedSet{"avatars/avatar_", 1, 8},
                                           NumberedSet{"cocktails/cocktail_", 1, 5}, NumberedSet{"badges/badge_", 1, 6},
                                           NumberedSet{"mixer/fill_layer_", 1, 3}));

TEST_F(ArtFiles, EveryFruitHasTwoHalvesAndASplash) {
    std::set<std::string> present;
    for (const auto& file : files) present.insert(file.generic_string());
    int fruits = 0;
    for (const auto& file : files) {
        // Halves are skipped because they are parts of a fruit; otherwise apple_half_left would
        // need halves of its own.
        if (file.parent_path() != "fruits" || file.stem().string().find("_half_") != std::string::npos) continue;
        ++fruits;
        const std::string kind = file.stem().string();
        // For apple this asks for fruits/apple_half_left.svg, fruits/apple_half_right.svg and
        // effects/splash_apple.svg.
        for (const std::string& needed : {"fruits/" + kind + "_half_left.svg", "fruits/" + kind + "_half_right.svg",
                                          "effects/splash_" + kind + ".svg"}) {
            EXPECT_TRUE(present.contains(needed)) << kind << " has no " << needed;
        }
    }
    // Makes the test fail if the folder is moved or emptied, when the loop would find nothing to
    // check.
    EXPECT_GE(fruits, 6);
}

}  // namespace
}  // namespace orchard::art
