#pragma once

namespace app {

// SIGTERM (and SIGINT) ask the run to end: every loop of the game checks the request
// once a frame and returns through the normal shutdown, so the settings store closes
// and flushes as on a quit.
void InstallTerminationHandler();
bool TerminationRequested();
// The exit status of a run ended by a signal (128 + its number).
int TerminationStatus();

}  // namespace app
