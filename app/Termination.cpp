#include "app/Termination.h"

#include <csignal>

namespace app {
namespace {
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnTerminate(int signal) { g_signal = signal; }
}  // namespace

// Installed before the platform starts: SDL keeps a handler it finds in place.
void InstallTerminationHandler() {
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested() { return g_signal != 0; }

int TerminationStatus() { return 128 + (g_signal != 0 ? static_cast<int>(g_signal) : SIGTERM); }

}  // namespace app
