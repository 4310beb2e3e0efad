#pragma once
// Putting the terminal back. Every step that changes the terminal registers the
// step that undoes it; restoreTerminal() runs them in reverse, once, on every
// way out: a normal end, an exception, a termination signal. Fatal signals run
// a signal-safe variant (precomputed escape strings and the saved terminal
// modes) and then die by the same signal.
#include <functional>
#include <string>

namespace lobecad::terminal {

void registerUndo(std::function<void()> undo);
// Runs the registered undo steps in reverse order; later calls do nothing
// until new steps are registered.
void restoreTerminal();

// What the signal-safe variant writes to `fd` (leave the alternate screen, show
// the cursor, reset its shape and the attributes) before it restores the
// terminal modes saved at start-up.
void setEmergencyRestore(int fd, const std::string& bytes);
void saveTerminalModes(int fd);

// Installs the handlers: fatal signals restore at once and re-raise;
// termination signals (TERM, HUP, INT, QUIT and the other catchable ones whose
// default is to end the process) are noted and acted on at the next key wait,
// poll or idle, through actOnPendingSignal(). If the program does not get
// there within two seconds, the signal-safe variant ends it; the first
// signal counts, and later ones change nothing. A broken pipe
// and a file-size limit are ignored: the write that met them fails with its
// error instead, which the program reports.
void installSignalHandlers();
// When a termination signal has arrived: throws platform::SessionEnded, once,
// and gives the caller a few seconds to rescue the design before the
// signal-safe variant ends the process. Otherwise returns at once.
void actOnPendingSignal();
// The terminal's input is gone without a hang-up signal (its window closed
// under a process of another session): acted on as a hang-up.
void noteTerminalLost();
// Restores the terminal and ends the process by `sig`.
[[noreturn]] void endBySignal(int sig);

}  // namespace lobecad::terminal
