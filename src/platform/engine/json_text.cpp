#include "platform/engine/json_text.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {
// Thrown from the parser's callback to stop it at the first level too deep.
struct TooDeep {};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberChar(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Whether `n` is a number by JSON's grammar that the parser refuses as beyond a double.
bool IsHugeNumber(std::string_view n) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < n.size() && IsDigit(n[i])) ++i;
    return i > from;
  };
  const auto at = [&](char c) { return i < n.size() && n[i] == c; };
  if (at('-')) ++i;
  if (at('0')) {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (at('.')) {
    ++i;
    if (!digits()) return false;
  }
  if (at('e') || at('E')) {
    ++i;
    if (at('+') || at('-')) ++i;
    if (!digits()) return false;
  }
  if (i != n.size()) return false;
  // Read as the parser reads a number: strtod, with the locale's decimal point.
  std::string text(n);
  if (const char point = *std::localeconv()->decimal_point; point != '.') std::replace(text.begin(), text.end(), '.', point);
  return std::isinf(std::strtod(text.c_str(), nullptr));
}
}  // namespace

nlohmann::json ParseJsonText(std::string_view text, int maxDepth) {
  using Json = nlohmann::json;
  const auto limit = [maxDepth](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) && depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(text, limit);
  } catch (const TooDeep&) {
    throw JsonTextError("nests deeper than " + std::to_string(maxDepth) + " levels");
  } catch (const Json::exception& e) {
    // Syntax errors, and numbers beyond a double (the library's out-of-range error).
    throw JsonTextError(std::string("is not valid JSON: ") + e.what());
  }
}

nlohmann::json ParseJsonTextMarkingHugeNumbers(std::string_view text, int maxDepth) {
  std::string marked;      // the text with each huge number turned into its marked string
  std::size_t copied = 0;  // the text before this is in `marked`
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c != '-' && !IsDigit(c)) continue;
    std::size_t end = i;
    while (end < text.size() && IsNumberChar(text[end])) ++end;
    const std::string_view number = text.substr(i, end - i);
    if (IsHugeNumber(number)) {
      marked.append(text.substr(copied, i - copied));
      marked += nlohmann::json(std::string(kHugeNumberMark) + std::string(number)).dump();
      copied = end;
    }
    i = end - 1;
  }
  if (copied == 0) return ParseJsonText(text, maxDepth);
  marked.append(text.substr(copied));
  return ParseJsonText(marked, maxDepth);
}

bool IsMarkedHugeNumber(const nlohmann::json& j) {
  return j.is_string() && j.get_ref<const std::string&>().starts_with(kHugeNumberMark);
}

}  // namespace engine
