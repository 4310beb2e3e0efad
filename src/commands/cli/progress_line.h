#pragma once
// The one-line progress display of long work, on standard error when it is a
// terminal and nowhere otherwise; rewritten in place at most ten times a
// second and wiped when the work ends.
#include <chrono>
#include <string>

namespace lobecad::cli {

// "lobecad: " and the text, cut to fit in `columns` without wrapping.
std::string fittedProgress(const std::string& text, int columns);

class ProgressLine {
 public:
  // wanted: whether the work is long enough to show one at all.
  explicit ProgressLine(bool wanted = true);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool shown() const { return shown_; }
  // "lobecad: " and the text, cut to the terminal's width, unless the last
  // line went out less than 0.1 s ago.
  void update(const std::string& text);

 private:
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace lobecad::cli
