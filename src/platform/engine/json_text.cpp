#include "platform/engine/json_text.h"

namespace engine {

namespace {
// Thrown from the parser's callback to stop it at the first level too deep.
struct TooDeep {};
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

}  // namespace engine
