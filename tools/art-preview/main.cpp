// art-preview [--cell PX] [--columns N] [--only GROUP] [--font FILE] [--timing WxH] ART_DIR OUT_DIR
// Checks every SVG below ART_DIR against what the game's rasteriser draws, then writes one contact
// sheet per top-level folder (OUT_DIR/<folder>.png). With --timing it also prints how long each file
// takes to rasterise into a WxH box (best of three), the cost the game pays when it loads that picture.
// Exits 1 when any file breaks a rule, cannot be rasterised or rasterises to nothing; 2 on a usage error.
#include "tools/art-preview/art_catalogue.hpp"
#include "tools/art-preview/contact_sheet.hpp"
#include "tools/art-preview/svg_rules.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>

namespace {

using orchard::art::SheetEntry;

// The size in pixels that --timing rasterises into; ParseBox lets only positive sides through.
struct Box {
    int width = 0;
    int height = 0;
};

// What the command line asked for. An empty onlyGroup means every group, and an unset timingBox
// means no timing is printed.
struct Arguments {
    orchard::art::SheetOptions sheet;
    std::string onlyGroup;
    std::optional<Box> timingBox;
    std::filesystem::path artDir;
    std::filesystem::path outDir;
};

constexpr std::string_view kUsage =
    "usage: art-preview [--cell PX] [--columns N] [--only GROUP] [--font FILE] [--timing WxH] ART_DIR OUT_DIR\n";

// Accepts text that is a whole decimal number above zero and nothing else. "12px" stops before the
// end of the text, "0" fails the range test and a number too large for int sets the error, so all
// three give nullopt.
std::optional<int> ParsePositive(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// "540x960" -> {540, 960}.
std::optional<Box> ParseBox(std::string_view text) {
    // The split is at the first 'x', so "540x960x2" leaves "960x2" as the height, which
    // ParsePositive refuses.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = ParsePositive(text.substr(0, x));
    const auto height = ParsePositive(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return Box{*width, *height};
}

std::optional<Arguments> ParseArguments(int argc, char** argv) {
    Arguments arguments;
    // Set before the loop so that --font can replace it. If this font does not exist, the sheets
    // are written without labels.
    arguments.sheet.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that stands last has no value, so it fails the branches below and ends up in
        // the "unknown option or missing value" one.
        const bool hasValue = i + 1 < argc;
        if ((arg == "--cell" || arg == "--columns") && hasValue) {
            const auto value = ParsePositive(argv[++i]);
            if (!value) {
                // The index has already moved on to the value, so argv[i] is the rejected text and
                // arg is still the option's name.
                std::cerr << "art-preview: " << arg << " needs a positive whole number, got '" << argv[i] << "'\n";
                return std::nullopt;
            }
            (arg == "--cell" ? arguments.sheet.cellSize : arguments.sheet.columns) = *value;
        } else if (arg == "--only" && hasValue) {
            arguments.onlyGroup = argv[++i];
        } else if (arg == "--timing" && hasValue) {
            arguments.timingBox = ParseBox(argv[++i]);
            if (!arguments.timingBox) {
                std::cerr << "art-preview: --timing needs a size like 540x960, got '" << argv[i] << "'\n";
                return std::nullopt;
            }
        } else if (arg == "--font" && hasValue) {
            arguments.sheet.fontFile = argv[++i];
        } else if (arg.starts_with("--")) {
            std::cerr << "art-preview: unknown option or missing value: " << arg << "\n";
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    // Both folders are required and nothing may follow them. This case prints no message of its
    // own; main adds the usage text after any nullopt.
    if (positional.size() != 2) return std::nullopt;
    arguments.artDir = positional[0];
    arguments.outDir = positional[1];
    return arguments;
}

// Reports rule breaks and empty pictures; returns how many files failed.
int CheckFile(const std::filesystem::path& artDir, const std::filesystem::path& relative) {
    const std::filesystem::path file = artDir / relative;
    // Broken rules do not stop the check: the file is still rasterised, so one run reports both
    // kinds of fault. A file that cannot be read or decoded throws instead, and that ends the run
    // in main's handler.
    const auto problems = orchard::art::CheckSvgRules(orchard::art::ReadTextFile(file));
    for (const auto& problem : problems) std::cerr << file.string() << ":" << problem.line << ": " << problem.message << "\n";
    const auto picture = orchard::art::RasteriseSvgFile(file, 128, 128);
    // A square picture fills 128x128 = 16384 pixels, so it counts as empty when 16 or fewer of
    // them are covered.
    const bool empty = orchard::art::CoveredFraction(*picture) < 0.001;
    if (empty) std::cerr << file.string() << ": rasterises to an empty picture\n";
    return (problems.empty() && !empty) ? 0 : 1;
}

// Each attempt covers opening the file, rasterising it and converting the pixels. The clock is
// read before the picture is freed, so that cost is not included.
void PrintRasteriseTime(const std::filesystem::path& file, const std::filesystem::path& label, Box box) {
    double bestMs = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        const auto picture = orchard::art::RasteriseSvgFile(file, box.width, box.height);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The first attempt replaces the starting 0, which std::min would otherwise keep as the
        // best time.
        bestMs = attempt == 0 ? ms : std::min(bestMs, ms);
    }
    std::printf("%8.2f ms  %s\n", bestMs, label.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = ParseArguments(argc, argv);
    if (!arguments) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        // The map's order by name decides the order in which sheets are written; within a group,
        // entries keep the order ListSvgFiles gave them.
        std::map<std::string, std::vector<SheetEntry>> groups;
        int failedFiles = 0;
        const auto files = orchard::art::ListSvgFiles(arguments->artDir);
        for (const auto& relative : files) {
            // "fruits/apple.svg" belongs to group "fruits". A file directly in the art folder has
            // no parent path and goes to "art", which is also the name to give --only for those
            // files.
            const std::string group = relative.has_parent_path() ? relative.begin()->string() : "art";
            if (!arguments->onlyGroup.empty() && group != arguments->onlyGroup) continue;
            failedFiles += CheckFile(arguments->artDir, relative);
            if (arguments->timingBox) PrintRasteriseTime(arguments->artDir / relative, relative, *arguments->timingBox);
            // Files that failed the check are added too, so people can see them on the sheet.
            groups[group].push_back({relative.string(), arguments->artDir / relative});
        }
        // Saving a PNG does not create folders, so the output folder must exist before the first
        // sheet.
        std::filesystem::create_directories(arguments->outDir);
        for (const auto& [group, entries] : groups) {
            const auto out = arguments->outDir / (group + ".png");
            orchard::art::WriteContactSheet(entries, arguments->sheet, out);
            std::cout << out.string() << ": " << entries.size() << " pictures\n";
        }
        std::cout << files.size() << " files, " << failedFiles << " with problems\n";
        return failedFiles == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        // An exception ends the run here; sheets already written stay on disk.
        std::cerr << "art-preview: " << error.what() << "\n";
        return 1;
    }
}
