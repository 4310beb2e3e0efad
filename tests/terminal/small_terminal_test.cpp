// The real program in a terminal too small for its screens, 80 x 24 being the
// most common default: it says what it needs and how to leave, and Escape or
// Ctrl-C there leaves it, with the terminal as it was and a design typed
// before the terminal shrank kept in a rescue file. A terminal of the xterm
// kind is asked for the row it lacks, and given its size back at the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "terminal/window_size.h"
#include "tmux_run.h"

namespace lobecad::terminal::test {
namespace {

// The modes as before, apart from the size that the pane was given meanwhile.
void expectModesRestoredAfterAResize(TmuxRun& t) {
  auto modes = [&](const char* name) {
    const std::string all = testsupport::fileBytes(t.dir() / name);
    return all.substr(std::min(all.size(), all.find('\n')));
  };
  EXPECT_EQ(modes("stty-after.txt"), modes("stty-before.txt"));
  EXPECT_GT(modes("stty-after.txt").size(), 100u);
  EXPECT_EQ(t.output("display -p -t run '#{cursor_flag} #{alternate_on}'"), "1 0\n");
}

TEST(SmallTerminal, StartedIn80By24ItExplainsItselfAndEscapeOrCtrlCLeaves) {
  REQUIRE_TMUX();
  for (const char* key : {"Escape", "C-c"}) {
    SCOPED_TRACE(key);
    TmuxRun t;
    t.start("", "", 24);
    ASSERT_TRUE(t.waitFor("LOBECAD needs a terminal of at least 80 x 25; this one is 80x24")) << t.screen();
    EXPECT_NE(t.screen().find("Make it larger, or press Escape to leave."), std::string::npos) << t.screen();
    t.type("q");  // nothing: only the keys the notice names leave
    t.keys({key});
    ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
    EXPECT_EQ(t.exitStatus(), "0");
    t.expectTerminalRestored();
    const std::string said = testsupport::fileBytes(t.dir() / "stderr.txt");
    EXPECT_NE(said.find("the terminal is 80 x 24 and LOBECAD needs at least 80 x 25"), std::string::npos) << said;
    EXPECT_EQ(said.find("RESCUE"), std::string::npos) << said;
  }
}

TEST(SmallTerminal, LeavingFromTheNoticeRescuesADesignNotSaved) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.play(newThreeElementDesign));
  t.run("resize-window -t run -x 80 -y 24");
  ASSERT_TRUE(t.waitFor("this one is 80x24")) << t.screen();
  t.keys({"C-c"});
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  EXPECT_EQ(t.exitStatus(), "0");
  expectModesRestoredAfterAResize(t);
  EXPECT_EQ(testsupport::fileBytes(t.dir() / "RESCUE1.INP").substr(0, 8), " 3\r\nE\r\n1");
  EXPECT_NE(testsupport::fileBytes(t.dir() / "stderr.txt").find("RESCUE1.INP"), std::string::npos);
}

TEST(SmallTerminal, GrownBackBeforeAnyKeyTheProgramGoesOn) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start("", "", 24);
  ASSERT_TRUE(t.waitFor("this one is 80x24")) << t.screen();
  t.run("resize-window -t run -x 80 -y 25");
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  t.quitFromStartMenu();
  EXPECT_EQ(t.exitStatus(), "0");
  expectModesRestoredAfterAResize(t);
}

TEST(WindowSize, OnlyATooSmallTerminalOfTheXtermKindOutsideTmuxIsAskedToGrow) {
  struct Case {
    WindowSize now;
    const char* term;
    const char* tmux;
    const char* sty;
    WindowSize asked;
  };
  const Case cases[] = {
      {{24, 80}, "xterm-256color", nullptr, nullptr, {25, 80}},
      {{24, 80}, "xterm", "", "", {25, 80}},
      {{24, 132}, "xterm-256color", nullptr, nullptr, {25, 132}},  // only what is too small grows
      {{30, 70}, "rxvt-unicode-256color", nullptr, nullptr, {30, 80}},
      {{24, 80}, "vte-256color", nullptr, nullptr, {25, 80}},
      {{25, 80}, "xterm-256color", nullptr, nullptr, {}},  // large enough
      {{50, 200}, "xterm-256color", nullptr, nullptr, {}},
      {{0, 0}, "xterm-256color", nullptr, nullptr, {}},  // size unknown
      {{24, 80}, "xterm-256color", "/tmp/tmux-0/default,1,0", nullptr, {}},
      {{24, 80}, "xterm-256color", nullptr, "1234.pts-0.host", {}},
      {{24, 80}, "screen-256color", nullptr, nullptr, {}},
      {{24, 80}, "tmux-256color", nullptr, nullptr, {}},
      {{24, 80}, "linux", nullptr, nullptr, {}},  // the console has no window
      {{24, 80}, "dumb", nullptr, nullptr, {}},
      {{24, 80}, nullptr, nullptr, nullptr, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sizeToAskFor(c.now, c.term, c.tmux, c.sty), c.asked)
        << (c.term ? c.term : "(none)") << " " << c.now.rows << "x" << c.now.cols;
  EXPECT_EQ(windowSizeRequest({25, 80}), "\x1b[8;25;80t");
  EXPECT_EQ(windowSizeRequest({24, 132}), "\x1b[8;24;132t");
}

// Under a terminal that does as xterm does, the program asks for 25 rows,
// shows its start menu in them, and asks for the 24 again at the end; under
// one that ignores the request, the notice and Escape lead out.
TEST(WindowSize, AnXtermOf80By24GrowsToTheScreenAndShrinksBackAtTheEnd) {
  if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  auto run = [](const std::string& options) {
    const std::string command =
        "python3 " + shellQuote(std::string(LOBECAD_SOURCE_DIR) + "/tests/terminal/fake_resizing_terminal.py") + " " +
        options + " " + shellQuote(LOBECAD_BINARY) + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  };
  EXPECT_EQ(run(""), "resize 25x80\nsize 25x80\nresize 24x80\nexit 0\n");
  EXPECT_EQ(run("--ignore"), "resize 25x80\nsize 24x80\nexit 0\n");
}

}  // namespace
}  // namespace lobecad::terminal::test
