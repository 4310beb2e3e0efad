#pragma once
// Asking a terminal smaller than 80 x 25 to grow, and giving it its size back
// at the end. xterm and the terminals that copy it resize their window on the
// window-manipulation request "ESC [ 8 ; rows ; columns t"; tmux and screen
// take it for themselves, and others ignore it.
#include <string>

namespace lobecad::terminal {

struct WindowSize {
  int rows = 0;
  int cols = 0;
  bool operator==(const WindowSize&) const = default;
};

// The request for a text area of `size`.
std::string windowSizeRequest(WindowSize size);

// The size to ask for, or {0, 0} when none should be asked: the terminal is
// already large enough, its size is unknown, or it is not of the xterm kind
// (TERM) or runs under tmux or screen. Only what is too small grows.
WindowSize sizeToAskFor(WindowSize now, const char* term, const char* tmux, const char* sty);

// At start-up, on the terminal `fd`: asks for sizeToAskFor and waits a moment
// for the window to follow. Registers the undo step that asks for the old size
// again at the end (unless the window has since been given another size than
// the one asked for) and returns the request for the old size, for the
// signal-safe restore; empty when nothing was asked.
std::string growWindow(int fd);

}  // namespace lobecad::terminal
