#pragma once
#include <string_view>

namespace velmor {

// Every SDK line carries the SDK's tag; the two switches silence information or
// error lines for the whole process. A warning reports a problem the SDK works around,
// so the error switch silences it too.
class Logger {
 public:
  static inline bool EnableInfos = true;
  static inline bool EnableErrors = true;
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
};

}  // namespace velmor
