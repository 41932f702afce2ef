#include "rules/horde/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

std::string RealText(float value) {
  // Enough for the longest fixed form of a whole float (39 digits and a sign).
  char buf[64];
  bool whole = std::isfinite(value) && std::trunc(value) == value;
#if defined(__cpp_lib_to_chars)
  // A whole value never falls to the exponent form, however large it is.
  auto r = whole ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
#else
  // A standard library without floating-point to_chars (the WebAssembly build's): the fewest
  // digits that read back as the same float.
  if (whole) {
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
  } else {
    for (int digits = 1; digits <= 9; ++digits) {
      std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
      if (std::strtof(buf, nullptr) == value) break;
    }
  }
  return buf;
#endif
}

}  // namespace game
