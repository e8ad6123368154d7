#pragma once
#include <algorithm>
#include <string_view>

namespace engine {

// Deepest bracket nesting of a JSON text outside strings. Checked before parsing, so a
// hostile document cannot drive a recursive parser or writer into a stack overflow.
inline int JsonNestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '{' || c == '[')
      deepest = std::max(deepest, ++depth);
    else if (c == '}' || c == ']')
      --depth;
  }
  return deepest;
}

}  // namespace engine
