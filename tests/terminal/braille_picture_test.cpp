// A picture drawn for the terminal in braille that reads as text: texts as
// characters, the data and the marks in the highlight, the grid in dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"
#include "terminal/braille.h"
#include "terminal/image_display.h"

namespace lobecad::terminal {
namespace {

// The cells as text, and below each text row its colours: '.' normal, '#'
// highlight.
std::string cellsText(const BraillePicture& picture) {
  std::string out;
  for (const std::vector<BrailleCell>& row : brailleCells(picture)) {
    std::string colours;
    for (const BrailleCell& cell : row) {
      platform::appendUtf8(out, cell.ch);
      colours += cell.highlight ? '#' : '.';
    }
    out += "\n" + colours + "\n";
  }
  return out;
}

BraillePicture blank(int cols, int rows) {
  BraillePicture p;
  p.grid = Bitmap(cols * 2, rows * 4);
  p.data = Bitmap(cols * 2, rows * 4);
  return p;
}

TEST(BraillePicture, TextAsCharactersDataAndMarksHighlightedGridInDots) {
  BraillePicture p = blank(12, 3);
  for (int x = 0; x < 24; ++x) p.grid.set(x, 5);   // row 1, second dot row
  for (int x = 0; x < 24; ++x) p.data.set(x, 10);  // row 2, third dot row
  for (int y = 0; y < 12; ++y) p.data.set(20, y);  // column 10, over the grid
  p.texts.push_back({"0.5", 12, 6, TextAlign::centre, 10});
  p.marks.push_back({U'O', 3, 9});
  EXPECT_EQ(cellsText(p),
            "          ⡇ \n"
            "..........#.\n"
            "⠒⠒⠒⠒⠒0.5⠒⠒⡇⠒\n"
            "..........#.\n"
            "⠤O⠤⠤⠤⠤⠤⠤⠤⠤⡧⠤\n"
            "############\n");
}

TEST(BraillePicture, TextsKeepABlankBetweenThemAndAfterAMark) {
  // A legend: each mark, then its text, laid out closer than characters allow.
  BraillePicture p = blank(20, 1);
  p.marks.push_back({U'O', 1, 2});
  p.texts.push_back({"start 1", 2, 2, TextAlign::left, 10});
  p.marks.push_back({U'X', 21, 2});
  p.texts.push_back({"end 2", 23, 2, TextAlign::left, 10});
  p.marks.push_back({U'*', 35, 2});
  EXPECT_EQ(cellsText(p),
            "O start 1 X end 2*  \n"
            "#.........#......#..\n");
}

TEST(BraillePicture, MarksInOneCellStandSideBySide) {
  BraillePicture p = blank(3, 3);
  for (int k = 0; k < 5; ++k) p.marks.push_back({U"OX*+-"[k], 3, 6});
  EXPECT_EQ(cellsText(p),
            " - \n"
            ".#.\n"
            "*OX\n"
            "###\n"
            " + \n"
            ".#.\n");
}

TEST(BraillePicture, ATextWhereAnotherStandsMovesAsideOrToTheNearerRow) {
  BraillePicture p = blank(12, 3);
  p.texts.push_back({"AB", 10, 6, TextAlign::centre, 10});
  p.texts.push_back({"CD", 10, 6, TextAlign::centre, 10});  // no room beside: the row below is nearer
  p.texts.push_back({"EF", 12, 6, TextAlign::centre, 10});  // two columns aside
  EXPECT_EQ(cellsText(p),
            "            \n"
            "............\n"
            "    AB EF   \n"
            "............\n"
            "    CD      \n"
            "............\n");
}

TEST(BraillePicture, LargerTextsFindTheirPlacesFirst) {
  BraillePicture p = blank(10, 2);
  p.texts.push_back({"small", 10, 1, TextAlign::centre, 8});
  p.texts.push_back({"TITLE", 10, 1, TextAlign::centre, 17});
  EXPECT_EQ(cellsText(p),
            "   TITLE  \n"
            "..........\n"
            "   small  \n"
            "..........\n");
}

TEST(BraillePicture, TextsReachRightPastThePictureButNotPastTheRoom) {
  BraillePicture p = blank(4, 2);
  p.columns = 10;
  p.texts.push_back({"abc", 6, 2, TextAlign::left, 10});
  p.texts.push_back({"right", 14, 6, TextAlign::left, 10});
  EXPECT_EQ(cellsText(p),
            "   abc    \n"
            "..........\n"
            "     right\n"
            "..........\n");
}

TEST(BraillePicture, ATextTooWideGoesOnBelowWhereThePictureIsBlank) {
  BraillePicture p = blank(10, 3);
  p.texts.push_back({"alpha beta gamma", 0, 2, TextAlign::left, 10});
  EXPECT_EQ(cellsText(p),
            "alpha beta\n"
            "..........\n"
            "gamma     \n"
            "..........\n"
            "          \n"
            "..........\n");

  BraillePicture dots = blank(10, 2);
  for (int x = 0; x < 20; ++x) dots.grid.set(x, 5);
  dots.texts.push_back({"alpha beta gamma", 0, 2, TextAlign::left, 10});
  EXPECT_EQ(cellsText(dots),
            "alpha beta\n"
            "..........\n"
            "⠒⠒⠒⠒⠒⠒⠒⠒⠒⠒\n"
            "..........\n");

  // No room at all: nothing, at once.
  BraillePicture none;
  none.texts.push_back({"alpha", 0, 2, TextAlign::left, 10});
  EXPECT_TRUE(brailleCells(none).empty());

  // A word wider than the room is broken where it must be.
  BraillePicture word = blank(3, 2);
  word.texts.push_back({"abcdefgh", 0, 2, TextAlign::left, 10});
  EXPECT_EQ(cellsText(word),
            "abc\n"
            "...\n"
            "def\n"
            "...\n");
}

TEST(BraillePicture, ATextNeverHidesTheData) {
  // The trace runs down column 6 where the label would stand: the label moves
  // aside, and every cell of the trace keeps its dots in the highlight.
  BraillePicture p = blank(12, 3);
  for (int y = 0; y < 12; ++y) p.data.set(10, y);
  p.texts.push_back({"abc", 10, 6, TextAlign::centre, 10});
  EXPECT_EQ(cellsText(p),
            "     ⡇      \n"
            ".....#......\n"
            "     ⡇abc   \n"
            ".....#......\n"
            "     ⡇      \n"
            ".....#......\n");

  // No place is clear of the data: the label is left out, never put on it
  // nor below the picture.
  BraillePicture full = blank(4, 2);
  full.rows = 4;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) full.data.set(x, y);
  full.texts.push_back({"ab", 4, 2, TextAlign::centre, 10});
  EXPECT_EQ(cellsText(full),
            "⣿⣿⣿⣿\n"
            "####\n"
            "⣿⣿⣿⣿\n"
            "####\n");
}

TEST(BraillePicture, CaptionsKeepTheirOrderAndGoOnPastThePictureAsFarAsTheRoomReaches) {
  // A foot whose lines stand closer than rows of characters, the larger
  // second: in their order, from the top, each in its row or below.
  BraillePicture p = blank(10, 3);
  for (int x = 0; x < 20; ++x) p.grid.set(x, 1);
  p.texts.push_back({"first", 0, 6, TextAlign::left, 8});
  p.texts.push_back({"second", 0, 7, TextAlign::left, 10});
  p.texts.push_back({"third", 0, 8, TextAlign::left, 8});
  p.texts.push_back({"fourth wide", 0, 9, TextAlign::left, 8});
  const std::string foot =
      "⠒⠒⠒⠒⠒⠒⠒⠒⠒⠒\n"
      "..........\n"
      "first     \n"
      "..........\n"
      "second    \n"
      "..........\n";
  p.rows = 6;
  EXPECT_EQ(cellsText(p), foot +
                              "third     \n"
                              "..........\n"
                              "fourth    \n"
                              "..........\n"
                              "wide      \n"
                              "..........\n");
  p.rows = 4;
  EXPECT_EQ(cellsText(p), foot +
                              "third     \n"
                              "..........\n")
      << "no further than the room; only the rows a text takes";
  p.rows = 0;
  EXPECT_EQ(cellsText(p), foot) << "the picture's own rows";
}

TEST(BraillePicture, ControlCharactersOfATextNeverReachTheTerminal) {
  BraillePicture p = blank(12, 1);
  p.texts.push_back({"A\x1b]0;x\x07\xff\u0085B", 0, 2, TextAlign::left, 10});
  EXPECT_EQ(brailleText(p, Highlight::none), "A?]0;x???B\n");
}

TEST(BraillePicture, TheHighlightAsTheTerminalShowsIt) {
  BraillePicture p = blank(5, 1);
  p.marks.push_back({U'O', 1, 2});
  p.grid.set(2, 0);
  p.data.set(4, 0);
  p.texts.push_back({"", 8, 2, TextAlign::left, 10});
  EXPECT_EQ(brailleText(p, Highlight::colour), "\x1b[31mO\x1b[39m\u2801\x1b[31m\u2801\x1b[39m\n");
  EXPECT_EQ(brailleText(p, Highlight::reverse), "\x1b[7mO\x1b[27m\u2801\x1b[7m\u2801\x1b[27m\n");
  EXPECT_EQ(brailleText(p, Highlight::none), "O\u2801\u2801\n") << "blanks at a line's end are left out";
}

TEST(BraillePicture, HighlightFromTheTerminal) {
  struct Case {
    const char* name;
    bool isTerminal;
    const char* term;
    const char* noColor;
    int colours;
    Highlight expected;
  };
  const Case cases[] = {
      {"a colour terminal", true, "xterm-256color", nullptr, 256, Highlight::colour},
      {"eight colours", true, "screen", nullptr, 8, Highlight::colour},
      {"NO_COLOR", true, "xterm-256color", "1", 256, Highlight::reverse},
      {"NO_COLOR empty", true, "xterm-256color", "", 256, Highlight::colour},
      {"no colours", true, "vt100", nullptr, 0, Highlight::reverse},
      {"dumb", true, "dumb", nullptr, 0, Highlight::none},
      {"no TERM", true, nullptr, nullptr, 0, Highlight::none},
      {"a file or a pipe", false, "xterm-256color", nullptr, 256, Highlight::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseHighlight(c.isTerminal, c.term, c.noColor, c.colours), c.expected) << c.name;
}

}  // namespace
}  // namespace lobecad::terminal
