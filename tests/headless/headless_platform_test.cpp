#include "headless/headless_platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "core/runtime_error.h"
#include "support/golden.h"
#include "support/raises.h"

namespace lobecad::headless {
namespace {

using platform::Key;

TEST(HeadlessKeyboard, PollsSeeGapsAndKeysInScriptOrder) {
  HeadlessKeyboard k;
  k.type("a");
  k.idle(2);
  k.pressExtended(platform::keys::up);
  k.type("\r");
  EXPECT_EQ(k.pending(), 3u);
  EXPECT_EQ(k.poll(), Key::plain('a'));
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_EQ(k.poll(), Key::ext(72));
  EXPECT_EQ(k.pollCount(), 4);
  EXPECT_EQ(k.wait(), Key::plain(13));
  EXPECT_EQ(k.poll(), std::nullopt);
}

TEST(HeadlessKeyboard, AWaitSkipsGaps) {
  HeadlessKeyboard k;
  k.idle(5);
  k.type("\x1b");
  EXPECT_EQ(k.wait(), Key::plain(27));
  EXPECT_EQ(k.pending(), 0u);
}

TEST(HeadlessKeyboard, AnExhaustedScriptEndsTheRunInsteadOfHanging) {
  HeadlessKeyboard k;
  k.type("x");
  k.idle(3);
  EXPECT_EQ(k.wait(), Key::plain('x'));
  try {
    k.wait();
    FAIL() << "wait returned without a key";
  } catch (const platform::KeyScriptExhausted& e) {
    EXPECT_NE(e.where.find("after 1 scripted keys"), std::string::npos) << e.where;
  }
  // A loop that only polls ends too.
  EXPECT_THROW(
      for (;;) {
        if (k.poll()) break;
      },
      platform::KeyScriptExhausted);
}

TEST(VirtualClock, IdleAdvancesAtOnceAndTheSecondsRestartAtMidnight) {
  VirtualClock c;
  EXPECT_EQ(c.secondsSinceMidnight(), 10 * 3600 + 30 * 60);
  c.set({1990, 12, 31, 23, 59, 59});
  c.idle(0.5);
  EXPECT_DOUBLE_EQ(c.secondsSinceMidnight(), 86399.5);
  c.idle(1.75);
  EXPECT_DOUBLE_EQ(c.secondsSinceMidnight(), 1.25);
  const core::CalendarTime t = c.now();
  EXPECT_EQ(t.year, 1991);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 1);
  EXPECT_DOUBLE_EQ(c.elapsed(), 2.25);
}

TEST(VirtualClock, CalendarRollsOverMonthEndsAndLeapDays) {
  struct Case {
    core::CalendarTime start;
    int month, day;
  };
  const Case cases[] = {
      {{1992, 2, 28, 23, 0, 0}, 2, 29}, {{1990, 2, 28, 23, 0, 0}, 3, 1}, {{1990, 4, 30, 23, 0, 0}, 5, 1}};
  for (const Case& c : cases) {
    VirtualClock clock;
    clock.set(c.start);
    clock.idle(3600);
    EXPECT_EQ(clock.now().month, c.month);
    EXPECT_EQ(clock.now().day, c.day);
  }
}

TEST(RecordingSound, CountsOnlyTheErrorBeep) {
  RecordingSound s;
  const platform::Tone beep[] = {{1000, 1}, {1500, 2}, {500, 1}};
  const platform::Tone other[] = {{1000, 1}};
  s.play(beep);
  s.play(other);
  s.play(beep);
  EXPECT_EQ(s.signals.size(), 3u);
  EXPECT_EQ(s.beepCount(), 2);
}

TEST(CapturingPrinter, CapturesLinesOrFailsWithTheGivenCode) {
  CapturingPrinter p;
  p.printLine("one");
  p.failWithCode = core::errc::outOfPaper;
  EXPECT_RAISES(p.printLine("two"), core::errc::outOfPaper);
  EXPECT_EQ(p.lines, std::vector<std::string>{"one"});
}

TEST(TempDirectory, IsRemovedWithItsContentsEvenWhenReadOnly) {
  std::filesystem::path kept;
  {
    TempDirectory t;
    kept = t.path();
    std::filesystem::create_directories(t.path() / "a");
    std::ofstream(t.path() / "a" / "f.inp") << "x";
    std::filesystem::permissions(t.path() / "a", std::filesystem::perms::owner_read);
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(HeadlessPlatform, RowsShowAsUnicodeAndFilesStartWhereAsked) {
  TempDirectory t;
  std::filesystem::create_directories(t.path() / "work");
  HeadlessPlatform p(t.path(), t.path() / "work");
  EXPECT_EQ(p.files.currentDirectory(), "C:\\WORK");
  p.screen.putCell(1, 1, 179, 0x07);
  p.screen.putCell(1, 2, 'A', 0x07);
  EXPECT_EQ(p.row(1).substr(0, 4), "\u2502A");
  const std::string dump = p.screenText();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25);
  EXPECT_EQ(&p.io().keyboard, &p.keyboard);
}

TEST(Golden, DiffNamesTheLinesThatDifferAndUpdateRewrites) {
  TempDirectory source;
  std::filesystem::create_directories(source.path() / "tests" / "golden");
  std::ofstream(source.path() / "tests" / "golden" / "screen.txt") << "same\nold\nend\n";
  EXPECT_EQ(testsupport::compareWithGolden(source.path(), "screen", "same\nold\nend\n"), "");
  const std::string diff = testsupport::compareWithGolden(source.path(), "screen", "same\nnew\nend\n");
  EXPECT_NE(diff.find("line 2:"), std::string::npos) << diff;
  EXPECT_NE(diff.find("expected |old|"), std::string::npos) << diff;
  EXPECT_NE(diff.find("actual   |new|"), std::string::npos) << diff;
  EXPECT_EQ(diff.find("line 1:"), std::string::npos) << diff;
  EXPECT_NE(testsupport::compareWithGolden(source.path(), "absent", "x").find("missing"), std::string::npos);

  ::setenv("LOBECAD_UPDATE_GOLDEN", "1", 1);
  const std::string updated = testsupport::compareWithGolden(source.path(), "fresh", "a\nb\n");
  ::unsetenv("LOBECAD_UPDATE_GOLDEN");
  EXPECT_EQ(updated, "");
  EXPECT_EQ(testsupport::compareWithGolden(source.path(), "fresh", "a\nb\n"), "");
}

}  // namespace
}  // namespace lobecad::headless
