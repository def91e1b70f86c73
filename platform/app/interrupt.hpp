#pragma once
// Ctrl-C and SIGTERM as a quit request: the loop ends after the current frame and shuts down as for
// quit (destruction callbacks, store closed, the trace's last line), instead of the process dying
// mid-frame. A signal can only set a flag, so this is the one process-wide flag of the app.

namespace orchard {

// Routes SIGINT and SIGTERM to the flag below (orchard-rush's main does it once).
void InstallInterruptHandler();
// A signal arrived since the start (or since ClearInterrupt).
bool InterruptRequested();
void ClearInterrupt();

}  // namespace orchard
