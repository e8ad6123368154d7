// Feeds arbitrary bytes to the content cache reader, as if they were the cache file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sdk/content/ContentCacheFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto read = velmor::ContentCacheFormat::Read(bytes);
  if (read.status != velmor::ContentCacheFormat::Status::Ok) {
    if (!read.assets.empty()) std::abort();
    return 0;
  }
  // Whatever was read must write back to exactly the same bytes' meaning.
  auto again = velmor::ContentCacheFormat::Read(velmor::ContentCacheFormat::Write(read.assets));
  if (again.status != velmor::ContentCacheFormat::Status::Ok || !(again.assets == read.assets)) std::abort();
  return 0;
}
