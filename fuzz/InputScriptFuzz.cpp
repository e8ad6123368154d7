// An input script: read, and when it reads cleanly, played for a bounded number of
// frames against an input sink that drops everything.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/InputScript.h"
#include "engine/core/Log.h"

namespace {
struct NullSink : engine::IInputSink {
  void OnPointer(const engine::PointerEvent&) override {}
  void OnKey(const engine::KeyEvent&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  app::ParsedScript parsed = app::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.errors.empty()) return 0;
  NullSink sink;
  app::InputScriptPlayer::Hooks hooks;
  hooks.screenshot = [](const std::string&) {};
  hooks.call = [](const std::string&, const std::vector<std::string>&) { return true; };
  hooks.expect = [](const std::string&, const std::vector<std::string>&) { return true; };
  app::InputScriptPlayer player(parsed.commands, sink, hooks);
  engine::FrameTime time;
  for (int frame = 0; frame < 600 && !player.Finished(); ++frame) {
    time.Advance();
    player.BeginFrame(time);
  }
  return 0;
}
