#pragma once
// The 80 x 25 text screen model that every screen writes into and every backend
// renders: cells of a code-page-437 character and an attribute byte, a cursor,
// and the current colours that printing uses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lobecad::platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int rows = 25;
  static constexpr int cols = 80;

  // Blanks every cell in the current colours and homes the cursor.
  void clear();
  // 1-based; out-of-range positions are error 5 (illegal function call).
  void locate(int row, int col);
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }
  // Start and stop scan line; (6, 6) is the thin underline of the field editor.
  void setCursorShape(int start, int stop);
  int cursorShapeStart() const { return shapeStart_; }
  int cursorShapeStop() const { return shapeStop_; }

  // fg 0..31 (16 and up blink), bg 0..31; anything else is error 5. A
  // background of 16 and up is a blinking foreground that reverse video put
  // there: a background cannot blink, so its blink bit is dropped and reverse
  // video of blinking text is steady, in the exchanged colours.
  void setColors(int fg, int bg);
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  std::uint8_t currentAttribute() const;

  // Prints at the cursor in the current colours, advancing it: past column 80
  // the text wraps to the next row; wrapping or a line end on row 24 scrolls
  // rows 1 to 24 up; row 25 never scrolls. Writing column 80 leaves the wrap
  // pending (the cursor stays at column 80) until the next character, so text
  // ending at the right edge moves nothing. A line end or wrap on row 25 goes
  // to column 1 of row 25. "\r", "\n" and "\r\n" are line ends; every other
  // byte is a character.
  void print(std::string_view text);
  void newLine();
  void printLine(std::string_view text) {
    print(text);
    newLine();
  }

  // Writes one cell without moving the cursor or touching the colours; a cell
  // off the screen is not written. Reading one off the screen is error 5.
  void putCell(int row, int col, std::uint8_t ch, std::uint8_t attr);
  const Cell& cell(int row, int col) const;
  std::uint8_t charAt(int row, int col) const { return cell(row, col).ch; }
  std::uint8_t attrAt(int row, int col) const { return cell(row, col).attr; }
  // A row's 80 characters as bytes (code page 437).
  std::string rowText(int row) const;

  void setBorder(int colour) {
    border_ = colour;
    touch();
  }
  int border() const { return border_; }

  // Counts every change, so that a backend can tell when to redraw.
  std::uint64_t revision() const { return revision_; }

 private:
  void touch() { ++revision_; }
  void scrollUp();
  void advance();

  std::array<Cell, rows * cols> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool pendingWrap_ = false;
  bool cursorVisible_ = false;
  int shapeStart_ = 6;
  int shapeStop_ = 7;
  int fg_ = 7;
  int bg_ = 0;
  int border_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace lobecad::platform
