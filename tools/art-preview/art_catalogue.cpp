#include "tools/art-preview/art_catalogue.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orchard::art {

std::vector<std::filesystem::path> ListSvgFiles(const std::filesystem::path& artDir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(artDir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            files.push_back(std::filesystem::relative(entry.path(), artDir));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace orchard::art
