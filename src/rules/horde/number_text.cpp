#include "rules/horde/number_text.h"

#include <charconv>
#include <cmath>

namespace game {

std::string RealText(float value) {
  // Enough for the longest fixed form of a whole float (39 digits and a sign).
  char buf[64];
  bool whole = std::isfinite(value) && std::trunc(value) == value;
  // A whole value never falls to the exponent form, however large it is.
  auto r = whole ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace game
