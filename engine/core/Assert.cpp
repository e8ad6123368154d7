/*
 * Ends the process on a broken contract, after reporting it twice.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void ContractFailed(std::string_view condition, std::string_view what, const char* file, int line) {
  std::string text = "Contract broken: " + std::string(what) + " (" + std::string(condition) + ") at " + file + ":" +
                     std::to_string(line);
  Log::Error(text);
  // The direct print still shows the text when the log's console is switched off.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
