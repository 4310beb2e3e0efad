// The real program in tmux with keys as terminals send them: Alt held with a
// key, a burst of keys such as a paste; terminals that cannot show the screens
// or the pictures asked for.
#include <string>

#include "tmux_run.h"

namespace lobecad::terminal::test {
namespace {

TEST(RealTerminals, AltWithAKeyBeepsAndTheEntryGoesOn) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.play({
      {"", "Program Options"},
      {"<M-a>", ""},
      {"N", "Total Number of Elements"},
      {"3", ""},
      // Escape and a at once: Alt-A, not Escape back to the start and then a.
      {"<M-a><M-Enter><M-1>", ""},
      {"<Enter>", "Feet / Inches"},
  }));
  // A lone Escape still acts at once: the unit menu goes back to the start.
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor("Program Options", 2)) << t.screen();
  ASSERT_NO_FATAL_FAILURE(t.quitFromStartMenu());
  t.expectTerminalRestored();
}

TEST(RealTerminals, AfterABurstOfRefusedKeysTheNextKeyActsAtOnce) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  // 300 refused keys, one beep's time between them (one each would be 66 s).
  t.type(std::string(300, 'x'));
  t.type("N");
  ASSERT_TRUE(t.waitFor("Total Number of Elements", 4)) << t.screen();
  // A long paste into the two-character count field keeps the first two.
  t.type("123456789012345678901234567890");
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Feet / Inches", 4)) << t.screen();
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  ASSERT_NO_FATAL_FAILURE(t.quitFromStartMenu());
  t.expectTerminalRestored();
}

}  // namespace
}  // namespace lobecad::terminal::test

namespace lobecad::terminal::test {
namespace {

// Terminals the screens cannot be shown on: refused with one line and exit 1,
// and nothing of the terminal's answers left on the shell's line.
TEST(RealTerminals, TerminalsWithoutCursorAddressingAreRefused) {
  REQUIRE_TMUX();
  struct Case {
    const char* launcher;
    const char* says;
  };
  for (const Case& c : {Case{"env TERM=dumb", "the terminal \"dumb\" cannot place the cursor (no cursor addressing)"},
                        Case{"env -u TERM", "no terminal type is set"},
                        Case{"env TERM=no-such-terminal", "\"no-such-terminal\" is not known here"}}) {
    TmuxRun t;
    t.start(c.launcher);
    ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
    // Time for a late answer of the terminal to show, if one had been asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(t.exitStatus(), "1") << c.launcher;
    const std::string said = testsupport::fileBytes(t.dir() / "stderr.txt");
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    const std::string pane = t.screen();
    EXPECT_EQ(pane.find("[?"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("^["), std::string::npos) << pane;
    t.expectTerminalRestored();
  }
}

}  // namespace
}  // namespace lobecad::terminal::test

namespace lobecad::terminal::test {
namespace {

// tmux shows no kitty or sixel pictures: a protocol forced on it still leaves
// the chart's texts readable.
TEST(RealTerminals, AForcedPictureProtocolLeavesTheChartsTexts) {
  REQUIRE_TMUX();
  for (const char* protocol : {"kitty", "sixel"}) {
    TmuxRun t;
    fs::copy_file(fs::path(LOBECAD_SOURCE_DIR) / "examples" / "3EL20M.INP", t.dir() / "3EL20M.INP");
    t.start(std::string("env LOBECAD_GRAPHICS=") + protocol);
    ASSERT_TRUE(t.play(chartOfASweep));
    ASSERT_TRUE(t.waitFor("PRESS <C> FOR 2:1 VSWR CIRCLE")) << protocol << "\n" << t.screen();
    EXPECT_NE(t.screen().find("SMITH CHART OF 3EL20M YAGI"), std::string::npos) << t.screen();
    ASSERT_TRUE(t.play({
        {"<Enter>", "Hard copy"},
        {"M", "Select Option"},
    }));
    ASSERT_NO_FATAL_FAILURE(t.quitFromMainMenu());
    t.expectTerminalRestored();
  }
}

}  // namespace
}  // namespace lobecad::terminal::test
