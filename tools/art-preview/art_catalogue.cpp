/*
 * Gathers the SVG files under an art folder as a list in a repeatable, number-aware order, and
 * loads a file's text whole. Directory iteration order is unspecified, so the listing is sorted
 * before it is returned.
 */
#include "tools/art-preview/art_catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orchard::art {
namespace {

// Compares names with runs of digits taken as numbers, so avatar_2 comes before avatar_10.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // The cast matters because isdigit is undefined for negative values, which bytes of
        // non-ASCII names can be where char is signed.
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            const std::size_t endA = a.find_first_not_of("0123456789", i);
            const std::size_t endB = b.find_first_not_of("0123456789", j);
            const std::string runA = a.substr(i, endA == std::string::npos ? std::string::npos : endA - i);
            const std::string runB = b.substr(j, endB == std::string::npos ? std::string::npos : endB - j);
            // Comparing length before text avoids converting to an integer, so long runs cannot
            // overflow: "2" against "10" is decided by 1 < 2.
            if (runA.size() != runB.size()) return runA.size() < runB.size();
            if (runA != runB) return runA < runB;
            i += runA.size();
            j += runB.size();
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name has run out here, so the prefix sorts first; equal names give false, as std::sort
    // requires.
    return a.size() - i < b.size() - j;
}

}  // namespace

std::vector<std::filesystem::path> ListSvgFiles(const std::filesystem::path& artDir) {
    std::vector<std::filesystem::path> files;
    // Throws filesystem_error if artDir does not exist.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(artDir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            files.push_back(std::filesystem::relative(entry.path(), artDir));
        }
    }
    std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return NaturalLess(a.generic_string(), b.generic_string());
    });
    return files;
}

std::string ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    // An empty file sets failbit on text, yet str() still returns an empty string.
    text << in.rdbuf();
    return text.str();
}

}  // namespace orchard::art
