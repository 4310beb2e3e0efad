/*
 * Writes the picture in bands six pixels high. Each band is painted twice from its left edge,
 * first the clear pixels in colour 0, then the set ones in colour 1. Equal neighbouring columns
 * are gathered into runs.
 */
#include "terminal/sixel.h"

namespace lobecad::terminal {

namespace {

void appendRun(std::string& out, char c, int count) {
  // A repeat count pays only from four on: "!3A" is as long as "AAA".
  if (count > 3) {
    out += '!';
    out += std::to_string(count);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(count), c);
  }
}

}  // namespace

std::string encodeSixel(const Bitmap& picture) {
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(picture.width) + ';' + std::to_string(picture.height);
  out += "#0;2;0;0;0#1;2;100;100;100";
  for (int top = 0; top < picture.height; top += 6) {
    if (top > 0) out += '-';
    for (int colour = 0; colour < 2; ++colour) {
      if (colour > 0) out += '$';
      out += '#';
      out += static_cast<char>('0' + colour);
      char runChar = 0;
      int run = 0;
      int pendingBlank = 0;  // blank sixels are only written when something follows them
      for (int x = 0; x < picture.width; ++x) {
        int value = 0;
        // Bit k stands for the band's row k. With height 8 the second band has two rows, so value
        // is at most 3, the character 'B'.
        for (int k = 0; k < 6 && top + k < picture.height; ++k)
          if (picture.at(x, top + k) == (colour == 1)) value |= 1 << k;
        char c = static_cast<char>('?' + value);
        if (c == '?') {
          ++pendingBlank;
          continue;
        }
        // The run before the gap must go out first, or the columns would change places.
        if (pendingBlank > 0) {
          if (run > 0) appendRun(out, runChar, run);
          appendRun(out, '?', pendingBlank);
          run = 0;
          pendingBlank = 0;
        }
        if (run > 0 && c == runChar) {
          ++run;
        } else {
          if (run > 0) appendRun(out, runChar, run);
          runChar = c;
          run = 1;
        }
      }
      if (run > 0) appendRun(out, runChar, run);
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace lobecad::terminal
