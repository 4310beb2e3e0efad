#pragma once
// The screen frame, windows, line clearing, the continue prompt, the error beep
// and timed waits: the lowest layer of the user interface.
#include <string_view>

#include "platform/platform.h"
#include "ui/screen_colors.h"

namespace lobecad::ui {

using platform::Platform;
using platform::TextScreen;

// fastPrint: writes text in one attribute straight into the cells; cursor untouched.
void fastPrint(TextScreen& screen, std::string_view text, int row, int col, int attribute);
// BOR: side bars of rows 2 to 24 in reverse video; leaves the normal colours.
void BOR(TextScreen& screen, ScreenColors colors);
// BL2: side bars, then the status bar with the version and the file name; the
// cursor stays where it was, the colours are the normal ones.
void BL2(TextScreen& screen, ScreenColors colors, std::string_view fileName);
// CL1: blanks columns 2 to 79 of a row in the current colours; cursor to (row, 3).
void CL1(TextScreen& screen, int row);
// waitAnyKey: the continue prompt on row 25 until a key is pressed (the key is consumed).
void waitAnyKey(Platform& io, ScreenColors colors);
// MAKEWIND: a framed window blanked inside the interior rectangle given.
void MAKEWIND(TextScreen& screen, int top, int left, int bottom, int right, int frameStyle, ScreenColors colors);
// BD: the error beep; once for a burst of keys that came at once.
void BD(Platform& io);
// WAITSEC: returns after the given number of seconds.
void WAITSEC(Platform& io, double seconds);

// Prints at the cursor but stops at column 79, so that a value too wide for
// its place ("%1043116.00000") never runs over the side bar into the next row.
void printInFrame(TextScreen& screen, std::string_view text);

// Prints text at (row, column) in the current colours.
void printAt(TextScreen& screen, int row, int column, std::string_view text);
// printInFrame at (row, column).
void printInFrameAt(TextScreen& screen, int row, int column, std::string_view text);

// Moves on to a column of the cursor's row the way a print tab does: the cells
// passed over are blanked in the current colours. A column already passed is
// left alone.
void tabTo(TextScreen& screen, int column);

// Reverse video of the configured colours, and back.
void reverseColors(TextScreen& screen, ScreenColors colors);
void normalColors(TextScreen& screen, ScreenColors colors);

}  // namespace lobecad::ui
