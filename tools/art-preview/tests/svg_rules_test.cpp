/*
 * Feeds small SVG documents to CheckSvgRules: two that must pass without a problem, and a table of
 * faulty ones. Each faulty document breaks a single rule, and the shared test expects exactly one
 * problem with the right line and wording. This also guards against one slip being reported
 * several times.
 */
#include "tools/art-preview/svg_rules.hpp"

#include <gtest/gtest.h>

#include <cctype>

namespace orchard::art {
namespace {

// The raw string needs the svg delimiter because the text itself contains )" after url(#shine).
// The plain stop offsets are accepted, since the percentage rule looks only at attributes of the
// gradient element.
constexpr std::string_view kGood = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
  <!-- a <text> inside a comment is fine -->
  <defs>
    <radialGradient id="shine" cx="40%" cy="30%" r="70%"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#f00"/></radialGradient>
  </defs>
  <g transform="rotate(10 5 5)"><circle cx="5" cy="5" r="4" fill="url(#shine)" stroke="#333"/></g>
</svg>)svg";

TEST(SvgRules, AcceptsShapesGroupsAndGradientsInDefs) {
    EXPECT_TRUE(CheckSvgRules(kGood).empty());
}

// Without gradientUnits, the same cx, cy and r would give three problems.
TEST(SvgRules, AcceptsPlainGradientCoordinatesInUserSpace) {
    constexpr std::string_view svg = R"svg(<svg width="9" height="9" viewBox="0 0 9 9"><defs>
<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="4" cy="4" r="5"><stop offset="0"/></radialGradient></defs>
<circle cx="4" cy="4" r="4" fill="url(#g)"/></svg>)svg";
    EXPECT_TRUE(CheckSvgRules(svg).empty());
}

// One faulty document. The what text appears in failure messages and also becomes the test's name,
// so it must differ between cases.
struct BadCase {
    const char* what;
    std::string_view svg;
    std::size_t line;
    std::string_view messagePart;
};


class SvgRulesRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(SvgRulesRejects, NamesTheLineAndTheFault) {
    const auto problems = CheckSvgRules(GetParam().svg);
    // An assertion rather than an expectation, because the lines below index the first problem and
    // must not run on an empty list.
    ASSERT_EQ(problems.size(), 1u) << GetParam().what;
    EXPECT_EQ(problems[0].line, GetParam().line) << GetParam().what;
    EXPECT_NE(problems[0].message.find(GetParam().messagePart), std::string::npos) << problems[0].message;
}

// A new case must be clean apart from its one fault, with all three root attributes and matching
// tags. Where a document starts a new line inside the raw string, the expected line number counts
// from the line holding the opening tag.
INSTANTIATE_TEST_SUITE_P(
    Faults, SvgRulesRejects,
    ::testing::Values(
        BadCase{"text", R"svg(<svg width="1" height="1" viewBox="0 0 1 1">
<text>hi</text></svg>)svg", 2, "<text>"},
        BadCase{"use", R"svg(<svg width="1" height="1" viewBox="0 0 1 1"><use href="#a"/></svg>)svg", 1, "<use>"},
        BadCase{"clipPath element", R"svg(<svg width="1" height="1" viewBox="0 0 1 1"><defs><clipPath id="c"></clipPath></defs></svg>)svg", 1, "<clipPath>"},
        BadCase{"filter attribute", R"svg(<svg width="1" height="1" viewBox="0 0 1 1">
<rect width="1" height="1" filter="blur"/></svg>)svg", 2, "filter"},
        BadCase{"class attribute", R"svg(<svg width="1" height="1" viewBox="0 0 1 1"><rect class="x" width="1" height="1"/></svg>)svg", 1, "class"},
        BadCase{"gradient outside defs", R"svg(<svg width="1" height="1" viewBox="0 0 1 1">
<linearGradient id="g"><stop offset="0"/></linearGradient>
<rect width="1" height="1" fill="url(#g)"/></svg>)svg", 2, "inside <defs>"},
        BadCase{"dangling gradient reference", R"svg(<svg width="1" height="1" viewBox="0 0 1 1">

<rect width="1" height="1" fill="url(#missing)"/></svg>)svg", 3, "url(#missing)"},
        BadCase{"gradient fraction in box units", R"svg(<svg width="1" height="1" viewBox="0 0 1 1"><defs>
<linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="1"><stop offset="0"/></linearGradient></defs>
<rect width="1" height="1" fill="url(#g)"/></svg>)svg", 2, "y2=\"1\" must be a percentage"},
        BadCase{"root without viewBox", R"svg(<svg width="1" height="1"><rect width="1" height="1"/></svg>)svg", 1, "viewBox"},
        BadCase{"unclosed group", R"svg(<svg width="1" height="1" viewBox="0 0 1 1"><g>
</svg>)svg", 2, "does not match"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        // Test names may hold only letters, digits and underscores, so "clipPath element" becomes
        // "clipPath_element".
        std::string name = info.param.what;
        // The cast matters because std::isalnum is undefined for negative char values.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
}  // namespace orchard::art
