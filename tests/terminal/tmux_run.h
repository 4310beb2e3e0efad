#pragma once
// Runs the real program in a detached tmux session of 80 x 25, as a user
// would: keys go in with send-keys, the screen comes back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/file_bytes.h"
#include "support/screen_steps.h"

namespace lobecad::terminal::test {

namespace fs = std::filesystem;
using testsupport::Step;
using testsupport::Steps;

inline std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// tmux's name of a key that the steps name; with Alt (M-) or Ctrl (C-) held,
// tmux's own name.
inline std::string tmuxKeyName(const std::string& name) {
  if (name.starts_with("M-") || name.starts_with("C-")) return name;
  static const std::pair<const char*, const char*> names[] = {
      {"Enter", "Enter"},      {"Escape", "Escape"}, {"Up", "Up"},   {"Down", "Down"},    {"Left", "Left"},
      {"Right", "Right"},      {"Home", "Home"},     {"End", "End"}, {"PageUp", "PPage"}, {"PageDown", "NPage"},
      {"Backspace", "BSpace"},
  };
  for (const auto& [ours, theirs] : names)
    if (name == ours) return theirs;
  ADD_FAILURE() << "no key is named <" << name << ">";
  return "";
}

inline bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

class TmuxRun {
 public:
  TmuxRun() {
    static int serial = 0;
    socket_ = "lobecad-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    dir_ = fs::temp_directory_path() / socket_;
    fs::create_directories(dir_);
  }
  ~TmuxRun() {
    // The server leaves its socket behind when it is killed.
    std::string socketPath = output("display -p '#{socket_path}'");
    while (!socketPath.empty() && socketPath.back() == '\n') socketPath.pop_back();
    run("kill-server >/dev/null 2>&1");
    std::error_code ec;
    if (!socketPath.empty()) fs::remove(socketPath, ec);
    fs::remove_all(dir_, ec);
  }

  const fs::path& dir() const { return dir_; }

  // Starts a shell script in the pane that records the terminal modes, runs
  // the program, records how it ended and the modes again, then stays.
  // launcher, when given, runs the program (setsid, prlimit ...), with the
  // shell words of arguments after it; the program's standard error goes
  // through a pipe to stderr.txt, so that a limit on the program's files does
  // not silence it. The pane is 80 columns by `rows`.
  void start(const std::string& launcher = "", const std::string& arguments = "", int rows = 25) {
    std::ofstream script(dir_ / "run.sh");
    script << "cd " << shellQuote(dir_.string()) << "\n"
           << "stty -a > stty-before.txt\n"
           << "( echo $BASHPID > lobecad.pid; exec " << launcher << " " << shellQuote(LOBECAD_BINARY) << " "
           << arguments << " 2> >(exec cat > stderr.txt) )\n"
           << "echo $? > exit-status.txt\n"
           << "stty -a > stty-after.txt\n"
           << "echo SHELL-IS-BACK\n"
           << "exec sleep 600\n";
    script.close();
    ASSERT_EQ(run("new-session -d -s run -x 80 -y " + std::to_string(rows) + " " +
                  shellQuote("bash " + (dir_ / "run.sh").string())),
              0);
  }

  int run(const std::string& command) {
    std::string full =
        "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color tmux -f /dev/null -L " + socket_ + " " + command;
    return std::system(full.c_str());
  }

  std::string output(const std::string& command) {
    std::string full = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color tmux -f /dev/null -L " + socket_ + " " +
                       command + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(full.c_str(), "r")) {
      std::array<char, 4096> buf;
      std::size_t n;
      while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
      pclose(p);
    }
    return out;
  }

  std::string screen() { return output("capture-pane -p -t run"); }

  // Polls the pane until `text` shows, for at most a few seconds.
  bool waitFor(const std::string& text, double seconds = 8) {
    return waitUntil([&] { return screen().find(text) != std::string::npos; }, seconds);
  }
  bool waitUntil(const std::function<bool()>& done, double seconds = 8) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

  // Literal text, one character at a time.
  void type(const std::string& text) { run("send-keys -t run -l " + shellQuote(text)); }
  void keys(std::initializer_list<const char*> names) {
    std::string cmd = "send-keys -t run";
    for (const char* n : names) cmd += std::string(" ") + n;
    run(cmd);
  }

  // Sends each step's keys and waits until the pane shows its text; fails at
  // the first step whose text does not come, with the pane as it stands. Named
  // keys that follow one another go in one send-keys, so they arrive together.
  ::testing::AssertionResult play(const Steps& steps) {
    for (const Step& step : steps) {
      std::string named;
      for (const testsupport::KeyPiece& piece : testsupport::keyPieces(step.keys)) {
        if (piece.named) {
          named += std::string(" ") + tmuxKeyName(piece.text);
          continue;
        }
        if (!named.empty()) run("send-keys -t run" + named);
        named.clear();
        type(piece.text);
      }
      if (!named.empty()) run("send-keys -t run" + named);
      if (!step.shows.empty() && !waitFor(step.shows))
        return ::testing::AssertionFailure()
               << "after \"" << step.keys << "\" the pane does not show \"" << step.shows << "\":\n"
               << screen();
    }
    return ::testing::AssertionSuccess();
  }

  // From the main menu: Quit, Y, and the shell back in the pane.
  void quitFromMainMenu() {
    ASSERT_TRUE(play({
        {"Q", "Are you sure you wish to exit LOBECAD ?"},
        {"Y", ""},
    }));
    ASSERT_TRUE(waitUntil([&] { return ended(); })) << screen();
  }

  // From the start menu: Escape, Y, and the shell back in the pane.
  void quitFromStartMenu() {
    ASSERT_TRUE(play({
        {"<Escape>", "Are you sure you wish to exit LOBECAD ?"},
        {"y", ""},
    }));
    ASSERT_TRUE(waitUntil([&] { return ended(); })) << screen();
  }

  bool ended() { return fs::exists(dir_ / "stty-after.txt") && screen().find("SHELL-IS-BACK") != std::string::npos; }
  std::string exitStatus() {
    std::string s = testsupport::fileBytes(dir_ / "exit-status.txt");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  int programPid() { return std::atoi(testsupport::fileBytes(dir_ / "lobecad.pid").c_str()); }

  // After the program: the modes as before, the cursor shown, the normal screen.
  void expectTerminalRestored() {
    EXPECT_EQ(testsupport::fileBytes(dir_ / "stty-after.txt"), testsupport::fileBytes(dir_ / "stty-before.txt"));
    EXPECT_EQ(output("display -p -t run '#{cursor_flag} #{alternate_on}'"), "1 0\n");
  }

 private:
  std::string socket_;
  fs::path dir_;
};

// From the start menu: a new 3-element design in feet and inches with the
// default diameter, typed into the table and accepted. The reflector's
// spacing is skipped.
inline const Steps newThreeElementDesign{
    {"", "Program Options"},
    {"N", "Total Number of Elements"},
    {"3<Enter>", "Feet / Inches"},
    {"F", "Use default value"},
    {"Y", "Driven"},
    {"17.5<Enter>", "Reflector            17.5000"},
    {"<Enter>", ""},  // its diameter kept
    {"16.8<Enter>", "Driven               16.8000"},
    {"6<Enter>", "Driven               16.8000                6.0000"},
    {"<Enter>", ""},
    {"15.9<Enter>", "Director  1          15.9000"},
    {"12<Enter>", "Director  1          15.9000               12.0000"},
    {"<Enter>", "Select Option"},
};

// From the start menu: 3EL20M.INP (copied in before the start) loaded, swept
// from 13.9 MHz in steps of .05, centred on 14.2, and its chart asked for
// against 52 ohms.
inline const Steps chartOfASweep{
    {"", "Program Options"},
    {"U", "3EL20M  .INP"},
    {"<Down>", ""},
    {"<Enter>", "Director  1"},
    {"<Escape>", "Select Option"},
    {"G", "Starting Frequency"},
    {"13.9<Enter>", ""},
    {".05<Enter>", "Center VSWR Frequency"},
    {"14.2<Enter>", "Plot SMITH Chart"},
    {"Y", "Use Normalized impedance"},
    {"N", ""},
};

#define REQUIRE_TMUX() \
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed"

}  // namespace lobecad::terminal::test
