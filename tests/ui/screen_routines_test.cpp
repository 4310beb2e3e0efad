/*
 * Pins the exact cells, attributes, cursor and colours the screen routines leave on an 80 by 25
 * text screen, as well as the prompt's key use, the error beep and timed waits. UiTest gives each
 * test a new headless platform, cleared in fg on bg. Several tests first move the cursor or change
 * the colours, so that later checks can tell state that was kept from state the routine set.
 */
#include "ui/screen_routines.h"

#include "ui_fixture.h"

namespace lobecad::ui::test {
namespace {

using ScreenRoutines = UiTest;
const std::string bar = "\xB3";

TEST_F(ScreenRoutines, ClearingARowKeepsTheSideBarsAndColours) {
  for (int row : {2, 12, 24}) {
    // BL2 draws the side bars CL1 must keep and sets fg on bg again, undoing setColors(3, 4) from
    // the previous pass.
    BL2(screen, colors, "");
    screen.locate(row, 2);
    screen.print(std::string(78, 'x'));
    screen.setColors(3, 4);
    CL1(screen, row);
    EXPECT_EQ(text(row, 1, 80), bar + std::string(78, ' ') + bar) << "row " << row;
    EXPECT_EQ(screen.attrAt(row, 1), reversed);
    // Cleared cells take the current colours, 4 * 16 + 3 = 67, while the bar keeps its reversed
    // attribute.
    EXPECT_EQ(screen.attrAt(row, 2), (4 * 16 + 3));
    EXPECT_EQ(screen.cursorRow(), row);
    EXPECT_EQ(screen.cursorCol(), 3);
    EXPECT_EQ(screen.foreground(), 3);
    EXPECT_EQ(screen.background(), 4);
  }
}

TEST_F(ScreenRoutines, StatusBarShowsVersionAndFileName) {
  struct Case {
    std::string fileName;
    std::string row25;
  };
  const std::string version = " LOBECAD 1.02  3/90";
  // Each row totals 80 cells. The file label starts in column 60, leaving columns 66 to 79 for the
  // name, so 17 letters are cut to 14 and the right bar survives.
  const Case cases[] = {
      {"", bar + version + std::string(59, ' ') + bar},
      {"TEST.INP", bar + version + std::string(39, ' ') + "File: TEST.INP" + std::string(6, ' ') + bar},
      {"ABCDEFGHIJKLMNOPQ", bar + version + std::string(39, ' ') + "File: ABCDEFGHIJKLMN" + bar},
  };
  for (const auto& c : cases) {
    screen.setColors(2, 3);
    screen.locate(7, 9);
    BL2(screen, colors, c.fileName);
    EXPECT_EQ(screen.rowText(25), c.row25) << c.fileName;
    EXPECT_TRUE(attrs(25, 1, 80, reversed));
    EXPECT_EQ(text(24, 80, 1), bar);
    EXPECT_EQ(screen.foreground(), fg);
    EXPECT_EQ(screen.background(), bg);
    // The cursor stays where the side bars left it, on the last bar.
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorCol(), 80);
  }
}

TEST_F(ScreenRoutines, WindowFrameLiesOneCellOutsideTheInterior) {
  screen.locate(3, 4);
  // Interior columns 26 to 54 are 29 wide, so the frame stands in columns 25 and 55 and on rows 9
  // and 14.
  MAKEWIND(screen, 10, 26, 13, 54, 1, ScreenColors{7, 0});
  const std::string inner(29, '\xC4');
  EXPECT_EQ(text(9, 25, 31), "\xDA" + inner + "\xBF");
  for (int row = 10; row <= 13; ++row) EXPECT_EQ(text(row, 25, 31), bar + std::string(29, ' ') + bar);
  EXPECT_EQ(text(14, 25, 31), "\xC0" + inner + "\xD9");
  EXPECT_EQ(text(8, 25, 31), std::string(31, ' '));
  EXPECT_EQ(text(15, 25, 31), std::string(31, ' '));
  EXPECT_EQ(text(11, 24, 1), " ");
  EXPECT_EQ(text(11, 56, 1), " ");
  for (int row = 9; row <= 14; ++row) EXPECT_TRUE(attrs(row, 25, 31, 0x07));
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorCol(), 4);
}

TEST_F(ScreenRoutines, FastPrintRunsOnPastColumn80AndNeverOffTheScreen) {
  const auto before = screen.revision();
  fastPrint(screen, "", 5, 5, 0x70);
  EXPECT_EQ(screen.revision(), before);

  screen.locate(2, 2);
  fastPrint(screen, "abcd", 5, 79, 0x170);  // only the low 8 bits are stored
  EXPECT_EQ(text(5, 79, 2), "ab");
  EXPECT_EQ(text(6, 1, 2), "cd");
  EXPECT_TRUE(attrs(5, 79, 2, 0x70));
  EXPECT_TRUE(attrs(6, 1, 2, 0x70));
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorCol(), 2);
  EXPECT_EQ(screen.foreground(), fg);

  // Row 25, column 80 is the last cell, so the z is dropped instead of running on.
  fastPrint(screen, "xyz", 25, 79, 0x70);
  EXPECT_EQ(text(25, 79, 2), "xy");
}

TEST_F(ScreenRoutines, ContinuePromptConsumesOneKeyAndBlanksTheStatusBar) {
  BL2(screen, colors, "TEST.INP");
  screen.locate(8, 12);
  hp.keyboard.type("ab");
  waitAnyKey(io, colors);
  EXPECT_EQ(hp.keyboard.pending(), 1u);
  // Blanking runs through column 80, so only the left bar remains.
  EXPECT_EQ(screen.rowText(25), bar + std::string(79, ' '));
  EXPECT_TRUE(attrs(25, 1, 80, reversed));
  EXPECT_EQ(screen.cursorRow(), 8);
  EXPECT_EQ(screen.cursorCol(), 12);
  EXPECT_EQ(screen.foreground(), fg);
  EXPECT_EQ(screen.background(), bg);
}

TEST_F(ScreenRoutines, ContinuePromptIsShownWhileWaiting) {
  // With no key scripted the read throws, which leaves the screen as it was during the wait.
  EXPECT_THROW(waitAnyKey(io, colors), platform::KeyScriptExhausted);
  EXPECT_EQ(text(25, 3, 78), std::string(19, ' ') + ">>>>> HIT ANY KEY TO CONTINUE <<<<<" + std::string(24, ' '));
  EXPECT_TRUE(attrs(25, 3, 78, reversed));
}

TEST_F(ScreenRoutines, ErrorBeepIsOneSignalOfThreeTones) {
  BD(io);
  ASSERT_EQ(hp.sound.signals.size(), 1u);
  const std::vector<platform::Tone> expected{{1000, 1}, {1500, 2}, {500, 1}};
  EXPECT_EQ(hp.sound.signals[0], expected);
}

TEST_F(ScreenRoutines, WaitEndsAfterTheRequestedTimeAlsoAcrossMidnight) {
  struct Case {
    int hour, minute, second;
    double seconds;
  };
  // Two seconds from 23:59:59 end at 0:00:01, so seconds since midnight fall from 86399 to 1
  // during the wait.
  for (const Case c : {Case{10, 30, 0, 2}, Case{23, 59, 59, 2}, Case{23, 59, 59, 1}, Case{0, 0, 0, 0}}) {
    // elapsed() is compared without a starting value, so each case gets its own platform.
    headless::HeadlessPlatform p{dir.path()};
    p.clock.set({1990, 3, 15, c.hour, c.minute, c.second});
    WAITSEC(p.io(), c.seconds);
    EXPECT_GE(p.clock.elapsed(), c.seconds) << c.hour << ":" << c.minute;
    EXPECT_LT(p.clock.elapsed(), c.seconds + 0.5) << c.hour << ":" << c.minute;
  }
}

}  // namespace
}  // namespace lobecad::ui::test
