// Name cleaning: what the board may show, as one table.
#include <gtest/gtest.h>

#include "server/protocol/name_cleaner.hpp"

namespace orchard::server {
namespace {

// Several rows fix the order of the steps: ";\n", an override and a blank leave nothing, so NoName
// is chosen after removal. 23 letters plus " yz" cut to 24 end in a blank, which must go too,
// leaving 23.
TEST(CleanName, Table) {
  struct Case {
    const char* what;
    std::string raw;
    std::string clean;
  };
  // The controls row gives its length, 6, because a plain literal would end at the zero byte. The
  // row of three-byte characters expects 24 of them, 72 bytes, where a cut by bytes would keep 8.
  const Case cases[] = {
      {"plain", "Ann", "Ann"},
      {"Chinese kept", "\xE5\xB0\x8F\xE6\x98\x8E", "\xE5\xB0\x8F\xE6\x98\x8E"},
      {"semicolon removed", "A;nn", "Ann"},
      {"line feed and carriage return removed", "A\nn\rn", "Ann"},
      {"controls removed", std::string("A\0n\x01n\x7f", 6), "Ann"},
      {"right-to-left override removed", "A\xE2\x80\xAEnn", "Ann"},
      {"isolate and zero-width joiner removed", "A\xE2\x81\xA6n\xE2\x80\x8Dn", "Ann"},
      {"line separator removed", "A\xE2\x80\xA8nn", "Ann"},
      {"invalid UTF-8 dropped", "A\xFFn\xC3n", "Ann"},
      {"overlong encoding dropped", "A\xC0\xAFnn", "Ann"},
      {"decomposed becomes NFC", "e\xCC\x81", "\xC3\xA9"},
      {"trimmed", " \t Ann \xE3\x80\x80", "Ann"},
      {"inner blanks kept", "A n", "A n"},
      {"empty becomes NoName", "", "NoName"},
      {"nothing left becomes NoName", ";\n\xE2\x80\xAE ", "NoName"},
      {"24 code points kept", std::string(24, 'x'), std::string(24, 'x')},
      {"cut at 24 code points", std::string(30, 'x'), std::string(24, 'x')},
      {"cut counts code points, not bytes", [] { std::string s; for (int i = 0; i < 30; ++i) s += "\xE5\xB0\x8F"; return s; }(),
       [] { std::string s; for (int i = 0; i < 24; ++i) s += "\xE5\xB0\x8F"; return s; }()},
      {"no trailing blank after the cut", std::string(23, 'x') + " yz", std::string(23, 'x')},
  };
  // EXPECT rather than ASSERT, so one failing row does not hide the rest.
  for (const Case& c : cases) EXPECT_EQ(CleanName(c.raw), c.clean) << c.what;
}

}  // namespace
}  // namespace orchard::server
