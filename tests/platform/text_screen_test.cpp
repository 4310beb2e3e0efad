#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "core/runtime_error.h"
#include "support/raises.h"

namespace lobecad::platform {
namespace {

std::string trimmed(const TextScreen& s, int row) {
  std::string t = s.rowText(row);
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

// Every row labelled with its number, so that a scroll shows which row went where.
void label(TextScreen& s) {
  for (int r = 1; r <= TextScreen::rows; ++r) {
    s.locate(r, 1);
    s.print("row" + std::to_string(r));
  }
}

int expectError(const std::function<void()>& action) { return testsupport::raisedCode(action); }

TEST(TextScreen, PrintingAdvancesTheCursorInTheCurrentColours) {
  TextScreen s;
  s.setColors(14, 1);
  s.locate(3, 5);
  s.print("AB");
  EXPECT_EQ(s.charAt(3, 5), 'A');
  EXPECT_EQ(s.charAt(3, 6), 'B');
  EXPECT_EQ(s.attrAt(3, 6), 0x1E);
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorCol(), 7);
}

TEST(TextScreen, TextEndingAtColumn80OfRow25MovesNothing) {
  TextScreen s;
  label(s);
  s.locate(25, 1);
  s.print(std::string(80, '='));
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorCol(), 80);
  EXPECT_EQ(trimmed(s, 1), "row1");
  EXPECT_EQ(trimmed(s, 24), "row24");
  EXPECT_EQ(s.rowText(25), std::string(80, '='));
  // Only a further character wraps, and row 25 wraps onto itself.
  s.print("X");
  EXPECT_EQ(s.charAt(25, 1), 'X');
  EXPECT_EQ(trimmed(s, 1), "row1");
}

TEST(TextScreen, WrapAndLineEnds) {
  struct Case {
    const char* name;
    int row, col;
    std::string text;
    bool thenNewLine;
    int wantRow, wantCol;
    const char* row1;  // what row 1 holds afterwards
  };
  const Case cases[] = {
      {"wrap mid-screen", 10, 79, "ABC", false, 11, 2, "row1"},
      {"line end after a full row is one line end", 10, 1, std::string(80, '-'), true, 11, 1, "row1"},
      {"carriage return and line feed are one line end", 5, 1, "a\r\nb", false, 6, 2, "row1"},
      {"line end on row 23", 23, 5, "", true, 24, 1, "row1"},
      {"line end on row 24 scrolls", 24, 5, "", true, 24, 1, "row2"},
      {"wrap on row 24 scrolls", 24, 80, "XY", false, 24, 2, "row2"},
      {"line end on row 25 stays on row 25", 25, 10, "", true, 25, 1, "row1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen s;
    label(s);
    s.locate(c.row, c.col);
    s.print(c.text);
    if (c.thenNewLine) s.newLine();
    EXPECT_EQ(s.cursorRow(), c.wantRow);
    EXPECT_EQ(s.cursorCol(), c.wantCol);
    EXPECT_EQ(trimmed(s, 1), c.row1);
    EXPECT_EQ(trimmed(s, 25), "row25");
  }
}

TEST(TextScreen, ScrollMovesRows1To24AndBlanksRow24InTheCurrentColours) {
  TextScreen s;
  label(s);
  s.setColors(14, 1);
  s.locate(24, 80);
  s.print("XY");
  EXPECT_EQ(trimmed(s, 22), "row23");
  EXPECT_EQ(s.charAt(23, 80), 'X');
  EXPECT_EQ(s.charAt(24, 1), 'Y');
  EXPECT_EQ(s.charAt(24, 2), ' ');
  EXPECT_EQ(s.attrAt(24, 40), 0x1E);
  EXPECT_EQ(trimmed(s, 25), "row25");
}

TEST(TextScreen, AttributeOfTheCurrentColours) {
  struct Case {
    int fg, bg;
    int attr;
  };
  const Case cases[] = {{7, 0, 0x07},
                        {14, 1, 0x1E},
                        {1, 14, 0x61},
                        {17, 1, 0x91},
                        {31, 15, 0xFF},
                        {0, 8, 0x00},
                        // reverse video of a blinking foreground: steady, the blink bit dropped
                        {1, 20, 0x41},
                        {1, 16, 0x01},
                        {4, 31, 0x74}};
  for (const Case& c : cases) {
    TextScreen s;
    s.setColors(c.fg, c.bg);
    EXPECT_EQ(s.currentAttribute(), c.attr) << c.fg << "," << c.bg;
  }
}

TEST(TextScreen, OutOfRangeColoursAndPositionsAreIllegalFunctionCalls) {
  TextScreen s;
  for (auto [fg, bg] : {std::pair{-1, 0}, {32, 0}, {0, -1}, {0, 32}})
    EXPECT_EQ(expectError([&] { s.setColors(fg, bg); }), core::errc::illegalFunctionCall) << fg << "," << bg;
  for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}})
    EXPECT_EQ(expectError([&] { s.locate(r, c); }), core::errc::illegalFunctionCall) << r << "," << c;
  EXPECT_EQ(expectError([&] { s.cell(26, 1); }), core::errc::illegalFunctionCall);
  EXPECT_EQ(expectError([&] { s.rowText(0); }), core::errc::illegalFunctionCall);
  // The failed calls changed nothing.
  EXPECT_EQ(s.currentAttribute(), 0x07);
  EXPECT_EQ(s.cursorRow(), 1);
}

TEST(TextScreen, CellWritesStayOnTheScreenAndLeaveCursorAndColours) {
  TextScreen s;
  s.locate(4, 4);
  s.putCell(2, 80, 'Z', 0x4F);
  for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {25, 81}}) s.putCell(r, c, 'X', 0x70);
  EXPECT_EQ(s.cell(2, 80), (Cell{'Z', 0x4F}));
  EXPECT_EQ(s.cell(3, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(s.cell(25, 80), (Cell{' ', 0x07}));
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.cursorCol(), 4);
}

TEST(TextScreen, ClearBlanksInTheCurrentColoursAndHomes) {
  TextScreen s;
  s.locate(25, 80);
  s.print("Q");
  s.setColors(15, 4);
  s.clear();
  EXPECT_EQ(s.cell(25, 80), (Cell{' ', 0x4F}));
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorCol(), 1);
  // No wrap is left pending by the character before the clear.
  s.print("A");
  EXPECT_EQ(s.charAt(1, 1), 'A');
}

TEST(TextScreen, EveryChangeCountsAsARevision) {
  TextScreen s;
  auto changed = [&s](auto&& f) {
    const auto before = s.revision();
    f();
    return s.revision() != before;
  };
  EXPECT_TRUE(changed([&] { s.print("x"); }));
  EXPECT_TRUE(changed([&] { s.putCell(1, 1, 'y', 7); }));
  EXPECT_TRUE(changed([&] { s.locate(2, 2); }));
  EXPECT_TRUE(changed([&] { s.setCursorVisible(true); }));
  EXPECT_TRUE(changed([&] { s.setBorder(3); }));
  EXPECT_TRUE(changed([&] { s.clear(); }));
}

}  // namespace
}  // namespace lobecad::platform
