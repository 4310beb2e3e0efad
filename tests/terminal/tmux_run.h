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
#include "support/file_bytes.h"

namespace lobecad::terminal::test {

namespace fs = std::filesystem;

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
    std::string full = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color tmux -f /dev/null -L " + socket_ + " " +
                       command;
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

  // From the start menu: a new design of `count` elements in the units of
  // `unitKey` with the default diameter, its cells typed one after the other,
  // each ended with Enter, until the main menu shows.
  void typeNewDesign(const std::string& count, const std::string& unitKey, std::initializer_list<const char*> cells) {
    ASSERT_TRUE(waitFor("Program Options")) << screen();
    type("N");
    ASSERT_TRUE(waitFor("Total Number of Elements")) << screen();
    type(count);
    keys({"Enter"});
    ASSERT_TRUE(waitFor("Feet / Inches")) << screen();
    type(unitKey);
    ASSERT_TRUE(waitFor("Use default value")) << screen();
    type("Y");
    ASSERT_TRUE(waitFor("Driven")) << screen();
    for (const char* cell : cells) {
      type(cell);
      keys({"Enter"});
    }
    ASSERT_TRUE(waitFor("Select Option")) << screen();
  }

  // From the start menu: 3EL20M.INP (copied in before the start) loaded, swept
  // from 13.9 MHz in steps of .05, centred on 14.2, and its chart asked for
  // against 52 ohms.
  void chartOfASweep() {
    ASSERT_TRUE(waitFor("Program Options")) << screen();
    type("U");
    ASSERT_TRUE(waitFor("3EL20M  .INP")) << screen();
    keys({"Down", "Enter"});
    ASSERT_TRUE(waitFor("Director  1")) << screen();
    keys({"Escape"});
    ASSERT_TRUE(waitFor("Select Option")) << screen();
    type("G");
    ASSERT_TRUE(waitFor("Starting Frequency")) << screen();
    type("13.9");
    keys({"Enter"});
    type(".05");
    keys({"Enter"});
    ASSERT_TRUE(waitFor("Center VSWR Frequency")) << screen();
    type("14.2");
    keys({"Enter"});
    ASSERT_TRUE(waitFor("Plot SMITH Chart")) << screen();
    type("Y");
    ASSERT_TRUE(waitFor("Use Normalized impedance")) << screen();
    type("N");
  }

  // From the main menu: Quit, Y, and the shell back in the pane.
  void quitFromMainMenu() {
    type("Q");
    ASSERT_TRUE(waitFor("Are you sure you wish to exit LOBECAD ?")) << screen();
    type("Y");
    ASSERT_TRUE(waitUntil([&] { return ended(); })) << screen();
  }

  // From the start menu: Escape, Y, and the shell back in the pane.
  void quitFromStartMenu() {
    keys({"Escape"});
    ASSERT_TRUE(waitFor("Are you sure you wish to exit LOBECAD ?")) << screen();
    type("y");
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

#define REQUIRE_TMUX() \
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed"

}  // namespace lobecad::terminal::test
