#include <cstdio>
#include <cstdlib>

#include "app/Game.h"
#include "app/Termination.h"

int main(int argc, char** argv) {
  std::string message;
  auto options = app::ParseCommandLine(argc, argv, message);
  if (!options) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return message.rfind("klondike [", 0) == 0 ? 0 : 2;
  }
  if (!app::CheckRunPaths(*options, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
  }
  // Headless runs have no sound card to find; spare the audio probe's noise.
  if (options->headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  app::InstallTerminationHandler();
  app::Game game(*options);
  if (!game.Boot()) return 1;
  return game.Run();
}
