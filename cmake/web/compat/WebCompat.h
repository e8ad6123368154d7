// Included before every source of the browser build: what this toolchain's C++ library
// (libc++ 13) lacks and the game uses. webcompat::FromChars is plain C++ so that the
// desktop tests can hold it to the real std::from_chars.
#pragma once
#ifdef __cplusplus
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace webcompat {
// std::from_chars for a double: no leading space or plus sign, no "0x" prefix, no
// exponent in fixed form; the value is untouched on an error.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format fmt = std::chars_format::general) {
  if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+')
    return {first, std::errc::invalid_argument};
  std::string s(first, last);
  std::size_t digits = s[0] == '-' ? 1 : 0;
  // strtod would read hex after "0x"; from_chars reads the "0" alone.
  if (s.size() > digits + 1 && s[digits] == '0' && (s[digits + 1] == 'x' || s[digits + 1] == 'X'))
    s.resize(digits + 1);
  if (fmt == std::chars_format::fixed) {
    if (std::size_t e = s.find_first_of("eE"); e != std::string::npos && s.find_first_of("iInN") == std::string::npos)
      s.resize(e);
  }
  if (s.size() > digits && s[digits] != '.' && !std::isdigit(static_cast<unsigned char>(s[digits])) &&
      std::tolower(static_cast<unsigned char>(s[digits])) != 'i' && std::tolower(static_cast<unsigned char>(s[digits])) != 'n')
    return {first, std::errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - s.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc()};
}
}  // namespace webcompat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  return webcompat::FromChars(first, last, value, fmt);
}
}  // namespace std
#endif
#endif
