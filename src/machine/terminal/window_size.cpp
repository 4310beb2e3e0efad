#include "terminal/window_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/text_screen.h"
#include "terminal/graphics_protocol.h"
#include "terminal/terminal_restore.h"
#include "terminal/whole_write.h"

namespace lobecad::terminal {

namespace {

using platform::TextScreen;

// How long the window gets to follow the request before the first screen.
constexpr auto followTime = std::chrono::milliseconds(300);
constexpr auto followStep = std::chrono::milliseconds(10);

// Terminal types whose terminals honour the request (gnome-terminal, konsole
// and most others call themselves xterm-256color).
constexpr std::string_view xtermKinds[] = {"xterm", "vte", "gnome", "konsole", "rxvt", "mlterm", "putty"};

WindowSize currentSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

}  // namespace

std::string windowSizeRequest(WindowSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.cols) + "t";
}

WindowSize sizeToAskFor(WindowSize now, const char* term, const char* tmux, const char* sty) {
  if (now.rows <= 0 || now.cols <= 0) return {};
  if (now.rows >= TextScreen::rows && now.cols >= TextScreen::cols) return {};
  if (term == nullptr || underMultiplexer(term, tmux, sty)) return {};
  const std::string_view type(term);
  const auto isKind = [&](std::string_view kind) { return type.starts_with(kind); };
  if (std::none_of(std::begin(xtermKinds), std::end(xtermKinds), isKind)) return {};
  return {std::max(now.rows, TextScreen::rows), std::max(now.cols, TextScreen::cols)};
}

std::string growWindow(int fd) {
  const WindowSize before = currentSize(fd);
  const WindowSize wanted = sizeToAskFor(before, std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
  if (wanted.rows == 0) return {};
  writeWhole(fd, windowSizeRequest(wanted));
  std::string giveBack = windowSizeRequest(before);
  registerUndo([fd, wanted, giveBack] {
    // A window the user has sized since keeps the size the user gave it.
    if (currentSize(fd) == wanted) writeWhole(fd, giveBack);
  });
  for (auto waited = std::chrono::milliseconds(0); waited < followTime && currentSize(fd) != wanted;
       waited += followStep)
    std::this_thread::sleep_for(followStep);
  return giveBack;
}

}  // namespace lobecad::terminal
