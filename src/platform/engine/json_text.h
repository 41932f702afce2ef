#pragma once
// Reading JSON text that comes from outside the program (scene files, automation commands, the
// text table, settings): every way it can be malformed ends in one error with a message, never
// in an abort or a blown stack.
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Nesting deeper than any of the game's files or commands needs; deeper text is refused, as the
// code that walks a value (copies, decoders) would recurse that deep.
inline constexpr int kMaxJsonDepth = 128;

class JsonTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value in `text`. Throws JsonTextError ("is not valid JSON: ...", "nests deeper than 128
// levels") for bad syntax, a number out of a double's range (1e400) or too deep a nesting.
nlohmann::json ParseJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// How ParseJsonTextMarkingHugeNumbers reads a number beyond a double's range: a string of this
// mark followed by the number as written ("\0huge number 1e400").
inline constexpr std::string_view kHugeNumberMark{"\0huge number ", 13};

// As ParseJsonText, except that a number beyond a double's range does not refuse the whole text:
// it reads as a marked string (kHugeNumberMark), for a reader that takes entry by entry and can
// refuse that one entry by name. Everything else is refused as ParseJsonText refuses it.
nlohmann::json ParseJsonTextMarkingHugeNumbers(std::string_view text, int maxDepth = kMaxJsonDepth);
// Whether `j` is such a marked number.
bool IsMarkedHugeNumber(const nlohmann::json& j);

}  // namespace engine
