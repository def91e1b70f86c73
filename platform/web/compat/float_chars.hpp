// Floating-point to_chars and from_chars for the browser build, over the C library; ./charconv puts them in
// std. Plain functions here, so that the native tests can hold them against the standard ones.
// Results match the standard ones: with no format, the shortest text that reads back as the same value, in
// fixed or scientific notation, whichever is shorter (fixed on a tie); with a format and a precision, what
// printf writes. Parsing takes what std::from_chars takes: no leading space, no plus sign, no "0x".
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace orchard::web_compat {

inline std::to_chars_result CopyOut(char* first, char* last, const std::string& text) {
  if (static_cast<std::ptrdiff_t>(text.size()) > last - first) return {last, std::errc::value_too_large};
  for (char c : text) *first++ = c;
  return {first, std::errc()};
}

inline float ReadBack(const char* text, float) { return std::strtof(text, nullptr); }
inline double ReadBack(const char* text, double) { return std::strtod(text, nullptr); }

template <class Float>
std::string Shortest(Float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0";
  // The fewest significant digits that read back as VALUE, and the decimal exponent of the first one.
  constexpr int maxDigits = sizeof(Float) == 4 ? 9 : 17;
  char text[64];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
    if (digits == maxDigits || ReadBack(text, value) == std::fabs(value)) break;
  }
  std::string mantissa = text;
  size_t e = mantissa.find('e');
  int exponent = std::atoi(mantissa.c_str() + e + 1);
  std::string significant;
  for (size_t i = 0; i < e; ++i)
    if (mantissa[i] != '.') significant += mantissa[i];
  while (significant.size() > 1 && significant.back() == '0') significant.pop_back();

  std::string scientific = significant.substr(0, 1);
  if (significant.size() > 1) scientific += "." + significant.substr(1);
  std::string power = std::to_string(std::abs(exponent));
  scientific += std::string(exponent < 0 ? "e-" : "e+") + (power.size() < 2 ? "0" : "") + power;

  std::string fixed;
  const int count = static_cast<int>(significant.size());
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + significant;
  } else if (count <= exponent + 1) {
    // A whole number is written with all its digits, exact rather than padded with zeros.
    char whole[320];  // the largest double has 309 digits
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
    fixed = whole;
  } else {
    fixed = significant.substr(0, static_cast<size_t>(exponent + 1)) + "." +
            significant.substr(static_cast<size_t>(exponent + 1));
  }
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

inline std::to_chars_result Printed(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
  const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                     : format == std::chars_format::scientific ? "%.*e"
                                                               : "%.*g";
  int size = std::snprintf(nullptr, 0, pattern, precision, value);
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, precision, value);
  text.pop_back();
  return CopyOut(first, last, text);
}

template <class Float>
std::from_chars_result Parse(const char* first, const char* last, Float& value) {
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  bool number = digits != last && ((*digits >= '0' && *digits <= '9') || *digits == '.' || *digits == 'i' ||
                                   *digits == 'I' || *digits == 'n' || *digits == 'N');
  if (!number) return {first, std::errc::invalid_argument};
  std::string text(first, last);
  // strtod would read "0x1p3" as hexadecimal; from_chars reads its "0" and stops.
  if (digits + 1 < last && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    text.resize(static_cast<size_t>(digits - first) + 1);
  char* end = nullptr;
  errno = 0;
  Float parsed = sizeof(Float) == 4 ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

}  // namespace orchard::web_compat
