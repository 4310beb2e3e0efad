// The real program in tmux with keys as terminals send them: Alt held with a
// key, and a burst of keys such as a paste.
#include <string>

#include "tmux_run.h"

namespace lobecad::terminal::test {
namespace {

TEST(TerminalKeys, AltWithAKeyBeepsAndTheEntryGoesOn) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  t.keys({"M-a"});
  t.type("N");
  ASSERT_TRUE(t.waitFor("Total Number of Elements")) << t.screen();
  // Escape and a at once: Alt-A, not Escape back to the start and then a.
  t.type("3");
  t.keys({"M-a", "M-Enter", "M-1"});
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Feet / Inches")) << t.screen();
  // A lone Escape still acts at once: the unit menu goes back to the start.
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor("Program Options", 2)) << t.screen();
  ASSERT_NO_FATAL_FAILURE(t.quitFromStartMenu());
  t.expectTerminalRestored();
}

TEST(TerminalKeys, AfterABurstOfRefusedKeysTheNextKeyActsAtOnce) {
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
