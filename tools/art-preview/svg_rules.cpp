/*
 * Scans SVG text with a small hand-written tag reader and lists what the game's rasteriser would
 * not draw as intended. CheckSvgRules walks the text once from '<' to '<', has ParseTagBody split
 * each tag, and keeps a stack of open elements to judge nesting. Gradient ids and url(#id)
 * references are gathered on the way and compared only after the walk, because a shape may refer
 * to a gradient defined later. Tags and the stack hold views into the caller's text, while the
 * returned problems own their messages.
 */
#include "tools/art-preview/svg_rules.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>

namespace orchard::art {
namespace {

// Names are compared exactly, including case. An element added here is accepted anywhere in a
// document, since only gradients have a rule about their place.
constexpr std::array kDrawnElements{
    std::string_view{"svg"},     std::string_view{"g"},        std::string_view{"defs"},
    std::string_view{"path"},    std::string_view{"rect"},     std::string_view{"circle"},
    std::string_view{"ellipse"}, std::string_view{"line"},     std::string_view{"polyline"},
    std::string_view{"polygon"}, std::string_view{"linearGradient"}, std::string_view{"radialGradient"},
    std::string_view{"stop"},
};

// Joins message pieces by appending (g++ 12 at -O3 warns falsely on chains of string operator+).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

bool IsGradient(std::string_view name) { return name == "linearGradient" || name == "radialGradient"; }

// Both views point into the SVG text, which must outlive them. The value excludes its quotes and
// is empty when the attribute has no quoted value.
struct Attribute {
    std::string_view name;
    std::string_view value;
};

struct Tag {
    std::size_t line = 1;
    std::string_view name;
    std::vector<Attribute> attributes;
    bool closing = false;      // </name>
    bool selfClosing = false;  // <name ... />
};

// Splits the inside of a tag ("name a='1' b=\"2\"") into its name and attributes.
Tag ParseTagBody(std::string_view body, std::size_t line) {
    Tag tag;
    tag.line = line;
    // The slashes are removed before the name is read, so "/g" and "g/" both give the name "g" and
    // differ only in their flags.
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    if (!body.empty() && body.back() == '/') {
        tag.selfClosing = true;
        body.remove_suffix(1);
    }
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    std::size_t pos = 0;
    while (pos < body.size() && !isSpace(body[pos])) ++pos;
    tag.name = body.substr(0, pos);
    while (pos < body.size()) {
        while (pos < body.size() && isSpace(body[pos])) ++pos;
        const std::size_t nameStart = pos;
        while (pos < body.size() && body[pos] != '=' && !isSpace(body[pos])) ++pos;
        const std::string_view name = body.substr(nameStart, pos - nameStart);
        // Reached after trailing white space, as in the body of <circle r="4" />: once the slash
        // is gone, a space is left after the value and no further name follows.
        if (name.empty()) break;
        while (pos < body.size() && (isSpace(body[pos]) || body[pos] == '=')) ++pos;
        std::string_view value;
        if (pos < body.size() && (body[pos] == '"' || body[pos] == '\'')) {
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside. Without a closing quote, the rest of the body becomes the value.
            const char quote = body[pos++];
            const std::size_t valueEnd = body.find(quote, pos);
            value = body.substr(pos, valueEnd == std::string_view::npos ? std::string_view::npos : valueEnd - pos);
            pos = valueEnd == std::string_view::npos ? body.size() : valueEnd + 1;
        }
        tag.attributes.push_back({name, value});
    }
    return tag;
}

std::size_t LineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Collects the ids inside every url(#id) of a value.
void CollectUrlRefs(std::string_view value, std::size_t line, std::vector<std::pair<std::string, std::size_t>>& refs) {
    for (std::size_t at = value.find("url(#"); at != std::string_view::npos; at = value.find("url(#", at + 1)) {
        // Skips the five characters of "url(#". In "url(#shine)" the id starts at 5 and the
        // bracket is at 10, which gives "shine".
        const std::size_t start = at + 5;
        const std::size_t end = value.find(')', start);
        if (end == std::string_view::npos) break;
        refs.emplace_back(std::string(value.substr(start, end - start)), line);
    }
}

// In bounding-box units the rasteriser scales only percentages to the shape; a plain 0.5 is read
// as half a pixel, so such a gradient collapses into one flat colour.
void CheckGradientUnits(const Tag& tag, std::vector<SvgProblem>& problems) {
    const bool userSpace = std::any_of(tag.attributes.begin(), tag.attributes.end(), [](const Attribute& a) {
        return a.name == "gradientUnits" && a.value == "userSpaceOnUse";
    });
    // In user space, plain numbers are real coordinates, so no percentage is required.
    if (userSpace) return;
    constexpr std::array kCoordinates{std::string_view{"x1"}, std::string_view{"y1"}, std::string_view{"x2"},
                                      std::string_view{"y2"}, std::string_view{"cx"}, std::string_view{"cy"},
                                      std::string_view{"r"},  std::string_view{"fx"}, std::string_view{"fy"}};
    for (const Attribute& attribute : tag.attributes) {
        const bool coordinate = std::find(kCoordinates.begin(), kCoordinates.end(), attribute.name) != kCoordinates.end();
        // x2="100%" passes and y2="1" is reported. Coordinates that are absent are not reported.
        if (coordinate && !attribute.value.ends_with('%')) {
            problems.push_back({tag.line, Join({"gradient ", attribute.name, "=\"", attribute.value,
                                                    "\" must be a percentage (or use gradientUnits=\"userSpaceOnUse\")"})});
        }
    }
}

}  // namespace

std::vector<SvgProblem> CheckSvgRules(std::string_view svgText) {
    std::vector<SvgProblem> problems;
    // Holds only elements still waiting for their closing tag, so while a tag is being checked
    // these are its ancestors.
    std::vector<std::string_view> open;  // element names from the root to the current one
    std::set<std::string, std::less<>> gradientIds;
    std::vector<std::pair<std::string, std::size_t>> urlRefs;
    bool sawRoot = false;

    std::size_t pos = 0;
    while ((pos = svgText.find('<', pos)) != std::string_view::npos) {
        const std::size_t line = LineAt(svgText, pos);
        // Comments are skipped whole, so tags inside them are not checked. One without an end
        // swallows the rest of the text.
        if (svgText.substr(pos, 4) == "<!--") {
            const std::size_t end = svgText.find("-->", pos);
            pos = end == std::string_view::npos ? svgText.size() : end + 3;
            continue;
        }
        const std::size_t end = svgText.find('>', pos);
        if (end == std::string_view::npos) {
            problems.push_back({line, "tag is never closed with '>'"});
            break;
        }
        const std::string_view body = svgText.substr(pos + 1, end - pos - 1);
        // Moves past the tag before anything below can continue the loop, so each tag is read
        // once.
        pos = end + 1;
        if (body.empty() || body.front() == '?' || body.front() == '!') continue;  // <?xml ...?>, <!DOCTYPE>

        const Tag tag = ParseTagBody(body, line);
        if (tag.closing) {
            // Searches from the innermost element outwards. For <svg><g></svg> the match is svg,
            // one level below the top, so one problem is reported. Erasing from svg onwards then
            // drops g as well, and the check for unclosed elements finds nothing more to report.
            const auto match = std::find(open.rbegin(), open.rend(), tag.name);
            if (match != open.rbegin()) {
                problems.push_back({line, Join({"closing </", tag.name, "> does not match the open element"})});
            }
            // Close up to the matching element so one slip is reported once, not at every later tag.
            if (match != open.rend()) open.erase(std::next(match).base(), open.end());
            continue;
        }

        if (std::find(kDrawnElements.begin(), kDrawnElements.end(), tag.name) == kDrawnElements.end()) {
            problems.push_back({line, Join({"<", tag.name, "> is not drawn by the game's rasteriser; use plain shapes and groups"})});
        }
        // The first element that is neither a comment nor a declaration is taken as the root. The
        // three attributes are required of it even when it is not <svg>.
        if (!sawRoot) {
            sawRoot = true;
            if (tag.name != "svg") problems.push_back({line, "the root element must be <svg>"});
            for (std::string_view required : {"width", "height", "viewBox"}) {
                const bool has = std::any_of(tag.attributes.begin(), tag.attributes.end(),
                                             [&](const Attribute& a) { return a.name == required; });
                if (!has) problems.push_back({line, Join({"root <svg> needs a ", required, " attribute"})});
            }
        }
        // Any ancestor named defs will do; it need not be the direct parent.
        if (IsGradient(tag.name) && std::find(open.begin(), open.end(), "defs") == open.end()) {
            problems.push_back({line, Join({"<", tag.name, "> must sit inside <defs>"})});
        }
        if (IsGradient(tag.name)) CheckGradientUnits(tag, problems);
        for (const Attribute& attribute : tag.attributes) {
            if (attribute.name == "class") problems.push_back({line, "class attributes are ignored; set fill/stroke on the element"});
            if (attribute.name == "filter" || attribute.name == "mask" || attribute.name == "clip-path") {
                problems.push_back({line, Join({attribute.name, " is not drawn by the game's rasteriser"})});
            }
            // Only ids of gradients are collected, so a url(#id) that names another kind of
            // element is reported as dangling. A gradient outside <defs> still counts as defined,
            // which avoids a second report for the same slip.
            if (attribute.name == "id" && IsGradient(tag.name)) gradientIds.emplace(attribute.value);
            CollectUrlRefs(attribute.value, line, urlRefs);
        }
        // Pushed after the checks so that an element is not counted as its own ancestor.
        if (!tag.selfClosing) open.push_back(tag.name);
    }

    if (!sawRoot) problems.push_back({1, "no <svg> element found"});
    // Names only the innermost open element, at the last line of the text, so several unclosed
    // elements give one problem.
    if (!open.empty()) problems.push_back({LineAt(svgText, svgText.size()), Join({"<", open.back(), "> is never closed"})});
    for (const auto& [id, line] : urlRefs) {
        if (!gradientIds.contains(id)) problems.push_back({line, Join({"url(#", id, ") names no gradient defined in this file"})});
    }
    // The checks after the walk append problems that belong to earlier lines. A stable sort puts
    // them in line order and keeps problems on the same line in the order they were found.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const SvgProblem& a, const SvgProblem& b) { return a.line < b.line; });
    return problems;
}

}  // namespace orchard::art
