#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "cli/run_settings.h"

namespace lobecad::cli {

ProgressLine::ProgressLine(bool wanted) : shown_(wanted && !runSettings().quiet && ::isatty(STDERR_FILENO)) {}

ProgressLine::~ProgressLine() {
  if (drawn_) std::fputs("\r\x1b[K", stderr);
}

std::string fittedProgress(const std::string& text, int columns) {
  std::string line = "lobecad: " + text;
  // A line as wide as the terminal wraps on some terminals once the cursor
  // stands past its end, so one column stays free.
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 1;
  if (line.size() > room) line.resize(room);
  return line;
}

void ProgressLine::update(const std::string& text) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  drawn_ = true;
  // Asked anew each time: the window may have been resized meanwhile.
  struct winsize size {};
  const int columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
  std::fprintf(stderr, "\r\x1b[K%s", fittedProgress(text, columns).c_str());
  std::fflush(stderr);
}

}  // namespace lobecad::cli
