/*
 * Redraws one status line in place on standard error and wipes it on destruction if it was ever
 * drawn.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <cstdio>

#include "cli/run_settings.h"

namespace lobecad::cli {

ProgressLine::ProgressLine(bool wanted) : shown_(wanted && !runSettings().quiet && ::isatty(STDERR_FILENO)) {}

ProgressLine::~ProgressLine() {
  if (drawn_) std::fputs("\r\x1b[K", stderr);
}

void ProgressLine::update(const std::string& text) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first text is drawn at once; one that comes within 100 ms of the last drawing is dropped,
  // not queued.
  if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  drawn_ = true;
  std::fprintf(stderr, "\r\x1b[Klobecad: %s", text.c_str());
  std::fflush(stderr);
}

}  // namespace lobecad::cli
