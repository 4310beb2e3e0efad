/*
 * Draws text, frames and the bottom line of the screen, and supplies the beep and the timed wait.
 * fastPrint writes cells with an attribute it is given, while printAt and its relatives print at
 * the cursor in the current colours, so those have to be set beforehand. BOR, BL2 and waitAnyKey
 * switch to reverse video themselves and end in the normal colours.
 */
#include "ui/screen_routines.h"

#include <algorithm>
#include <array>
#include <string>

namespace lobecad::ui {

namespace {

constexpr char verticalBar = '\xB3';
constexpr double secondsPerDay = 86400.0;
// How long WAITSEC lets pass between two reads of the clock.
constexpr double pollInterval = 0.05;

}  // namespace

void fastPrint(TextScreen& screen, std::string_view text, int row, int col, int attribute) {
  const auto attr = static_cast<std::uint8_t>(attribute & 0xFF);
  // A zero-based cell number, which makes the wrap plain arithmetic: on 80 columns, row 1 column
  // 80 is cell 79, and the next character goes to cell 80, row 2 column 1.
  int index = (row - 1) * TextScreen::cols + (col - 1);
  for (char c : text) {
    // Runs on into the next row past column 80, but never off the screen.
    if (index >= 0 && index < TextScreen::rows * TextScreen::cols) {
      screen.putCell(index / TextScreen::cols + 1, index % TextScreen::cols + 1, static_cast<std::uint8_t>(c), attr);
    }
    ++index;
  }
}

void BOR(TextScreen& screen, ScreenColors colors) {
  reverseColors(screen, colors);
  const std::string bar(1, verticalBar);
  // Rows 1 and 25 are left out; BL2 draws the bars of row 25 itself.
  for (int row = 2; row <= 24; ++row) {
    printAt(screen, row, 1, bar);
    printAt(screen, row, 80, bar);
  }
  normalColors(screen, colors);
}

void BL2(TextScreen& screen, ScreenColors colors, std::string_view fileName) {
  BOR(screen, colors);
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  reverseColors(screen, colors);
  printAt(screen, 25, 2, std::string(78, ' '));
  const std::string bar(1, verticalBar);
  printAt(screen, 25, 1, bar);
  printAt(screen, 25, 80, bar);
  printAt(screen, 25, 2, " LOBECAD 1.02  3/90");
  if (!fileName.empty()) {
    // Columns 60 to 79 hold the label and the name; the bar in column 80 stays.
    std::string label = "File: " + std::string(fileName);
    // The label takes 6 of the 20 columns, so a name is cut after 14 characters.
    label.resize(std::min<std::size_t>(label.size(), 20));
    printAt(screen, 25, 60, label);
  }
  screen.locate(row, col);
  normalColors(screen, colors);
}

// Blanks columns 2 to 79, sparing the frame bars in columns 1 and 80, and leaves the cursor in
// column 3.
void CL1(TextScreen& screen, int row) {
  printAt(screen, row, 2, std::string(78, ' '));
  screen.locate(row, 3);
}

void waitAnyKey(Platform& io, ScreenColors colors) {
  TextScreen& screen = io.screen;
  reverseColors(screen, colors);
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  printAt(screen, 25, 3, "                   >>>>> HIT ANY KEY TO CONTINUE <<<<<  ");
  screen.print(std::string(22, ' '));
  io.keyboard.wait();
  // Cleared while reverse video is still on, so row 25 stays a reverse bar. What stood there
  // before is not put back.
  CL1(screen, 25);
  screen.locate(row, col);
  normalColors(screen, colors);
}

void MAKEWIND(TextScreen& screen, int top, int left, int bottom, int right, int /*frameStyle*/, ScreenColors colors) {
  const int attribute = attributeByte(colors.fg, colors.bg);
  // Without the lower bound of 0, a right edge left of the left one would turn into a huge
  // unsigned width.
  const auto w = static_cast<std::size_t>(std::max(0, right - left + 1));
  const std::string topLine = '\xDA' + std::string(w, '\xC4') + '\xBF';
  const std::string middleLine = verticalBar + std::string(w, ' ') + verticalBar;
  const std::string bottomLine = '\xC0' + std::string(w, '\xC4') + '\xD9';
  fastPrint(screen, topLine, top - 1, left - 1, attribute);
  for (int row = top; row <= bottom; ++row) fastPrint(screen, middleLine, row, left - 1, attribute);
  fastPrint(screen, bottomLine, bottom + 1, left - 1, attribute);
}

void BD(Platform& io) {
  if (!io.keyboard.refusalSounds()) return;
  static constexpr std::array<platform::Tone, 3> beep{{{1000, 1}, {1500, 2}, {500, 1}}};
  io.sound.play(beep);
}

void WAITSEC(Platform& io, double seconds) {
  const double start = io.clock.secondsSinceMidnight();
  for (;;) {
    double elapsed = io.clock.secondsSinceMidnight() - start;
    // The clock starts again at midnight.
    if (elapsed < 0) elapsed += secondsPerDay;
    if (elapsed >= seconds) return;
    // The last pause is cut to the time remaining, so the wait doesn't run over by a whole
    // interval.
    io.clock.idle(std::min(pollInterval, seconds - elapsed));
  }
}

void printInFrame(TextScreen& screen, std::string_view text) {
  // The text may reach column 79 but not the bar in column 80: from column 68 there is room for 12
  // characters, and from column 80 for none.
  const int room = 80 - screen.cursorCol();
  if (room > 0) screen.print(text.substr(0, static_cast<std::size_t>(room)));
}

void printAt(TextScreen& screen, int row, int column, std::string_view text) {
  screen.locate(row, column);
  screen.print(text);
}

void printInFrameAt(TextScreen& screen, int row, int column, std::string_view text) {
  screen.locate(row, column);
  printInFrame(screen, text);
}

void tabTo(TextScreen& screen, int column) {
  // Moves to the right only, overwriting with blanks; at or past the column it does nothing.
  const int gap = column - screen.cursorCol();
  if (gap > 0) screen.print(std::string(static_cast<std::size_t>(gap), ' '));
}

void reverseColors(TextScreen& screen, ScreenColors colors) { screen.setColors(colors.bg, colors.fg); }
void normalColors(TextScreen& screen, ScreenColors colors) { screen.setColors(colors.fg, colors.bg); }

}  // namespace lobecad::ui
