#pragma once
// The in-memory platform that tests drive: scripted keys, a virtual clock whose
// waits pass at once, recorded beeps, captured printer lines, an inspectable
// graphics canvas and real files below a folder the test chooses.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/host_file.h"

namespace lobecad::headless {

class HeadlessKeyboard : public platform::Keyboard {
 public:
  // Ordinary keys, one per character ("\r" is Enter, "\x1b" Escape), each
  // typed on its own.
  void type(std::string_view text);
  void press(platform::Key key);
  // Keys that arrive together, as a paste or a key held down deliver them:
  // every key after the first is already there when the one before is read.
  void paste(std::string_view text);
  void pressExtended(int scanCode) { press(platform::Key::ext(scanCode)); }
  // The next `polls` non-waiting reads find no key (a wait skips the gap).
  void idle(int polls);

  std::optional<platform::Key> poll() override;
  // Throws platform::KeyScriptExhausted when the script has no key left; so
  // does a poll loop that keeps finding the script empty.
  platform::Key wait() override;
  bool refusalSounds() override;

  // Keys still to come (gaps not counted).
  std::size_t pending() const;
  int pollCount() const { return polls_; }
  int keysConsumed() const { return consumed_; }
  // Called at the start of every wait, so that a test can look at a screen
  // that the program takes down again once the key has come.
  std::function<void()> beforeWait;

 private:
  struct Entry {
    platform::Key key;
    int gap = 0;                // > 0: a gap of that many polls instead of a key
    bool withPrevious = false;  // arrived together with the key before it
  };
  platform::Key take();
  std::deque<Entry> script_;
  platform::KeyBurst burst_;
  int polls_ = 0;
  int consumed_ = 0;
  int emptyPolls_ = 0;
};

class VirtualClock : public platform::Clock {
 public:
  double secondsSinceMidnight() override { return seconds_; }
  void idle(double seconds) override;
  core::CalendarTime now() override;
  // Sets the calendar and the clock (10:30 on 03-15-1990 unless a test says otherwise).
  void set(const core::CalendarTime& t);
  // All the time that idling let pass, across set() calls.
  double elapsed() const { return elapsed_; }

 private:
  core::CalendarTime base_{1990, 3, 15, 10, 30, 0};
  double sinceBase_ = 0;
  double seconds_ = 10 * 3600 + 30 * 60;
  double elapsed_ = 0;
};

// A virtual clock that keeps the screen as it stood when each timed wait
// began, so that a notice cleared after its wait can still be checked. Nothing
// draws while a wait polls, so one picture per changed screen is one per wait.
class SnapshotClock : public VirtualClock {
 public:
  explicit SnapshotClock(const platform::TextScreen& screen) : screen_(screen) {}
  void idle(double seconds) override {
    if (shots.empty() || shots.back().revision() != screen_.revision()) shots.push_back(screen_);
    VirtualClock::idle(seconds);
  }
  std::vector<platform::TextScreen> shots;

  // How many snapshots show text on the row: from the column given, or
  // anywhere in the row when the column is 0.
  int timesShown(int row, std::string_view text, int col = 0) const;
  bool shown(int row, std::string_view text, int col = 0) const { return timesShown(row, text, col) > 0; }
  // The first snapshot that shows it, or none.
  const platform::TextScreen* firstShowing(int row, std::string_view text, int col = 0) const;

 private:
  const platform::TextScreen& screen_;
};

class RecordingSound : public platform::Sound {
 public:
  void play(std::span<const platform::Tone> tones) override;
  // Every signal as played, one entry per call.
  std::vector<std::vector<platform::Tone>> signals;
  // Signals that were the error beep (1000 Hz 1 tick, 1500 Hz 2, 500 Hz 1).
  int beepCount() const;
};

class CapturingPrinter : public platform::Printer {
 public:
  void printLine(std::string_view line) override;
  std::vector<std::string> lines;
  // When set, every line raises the given error code instead of printing.
  int failWithCode = 0;
};

// A fresh temporary folder, removed with its contents when destroyed.
using TempDirectory = platform::TemporaryFolder;

class HeadlessPlatform {
 public:
  // Drive C: is `root`; the current directory starts at `start` (root when empty).
  explicit HeadlessPlatform(const std::filesystem::path& root, const std::filesystem::path& start = {});

  platform::TextScreen screen;
  platform::GraphicsScreen graphics;
  HeadlessKeyboard keyboard;
  RecordingSound sound;
  VirtualClock clock;
  CapturingPrinter printer;
  platform::FileSystem files;

  platform::Platform& io() { return platform_; }

  // A row's text with code-page-437 characters shown as Unicode (UTF-8).
  std::string row(int r) const;
  // All 25 rows, one per line.
  std::string screenText() const;

 private:
  platform::Platform platform_;
};

// The 25 rows of a text screen as UTF-8 lines, as the golden screens hold them.
std::string screenDump(const platform::TextScreen& screen);
// Rows top to bottom, columns left to right of a text screen as UTF-8 lines,
// so that a failed comparison shows the region as it looks.
std::string regionDump(const platform::TextScreen& screen, int top, int left, int bottom, int right);

}  // namespace lobecad::headless
