#pragma once
// A picture shown in the terminal the program runs in, outside the screens: in
// the kitty graphics protocol or as sixel graphics where the terminal offers
// them (or LOBECAD_GRAPHICS asks for them), otherwise as braille characters.
// For the command line's --show.
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/bitmap.h"
#include "terminal/braille.h"
#include "terminal/graphics_protocol.h"
#include "terminal/terminal_probe.h"

namespace lobecad::terminal {

// 8-bit red, green, blue and alpha per pixel, row by row.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // 4 bytes a pixel
};

// Dark, opaque pixels become set pixels: lines and text drawn on a light
// ground survive as the one-bit picture the encoders draw. With a pool of n,
// each n x n block becomes one pixel, set when any of its pixels is dark, so
// that lines thinner than a pixel of the result stay visible.
Bitmap inkBitmap(const RgbaImage& image, int pool = 1);

// How braille text shows what stands out (the data, the marks): in a colour,
// in reverse video, or not at all (not a terminal).
enum class Highlight { none, reverse, colour };

// What a terminal offers a picture: the protocol and the room, in cells.
struct ImageRoom {
  GraphicsProtocol protocol = GraphicsProtocol::braille;
  Highlight highlight = Highlight::none;
  bool graphicsValueUnknown = false;  // LOBECAD_GRAPHICS named no protocol
  int columns = 80;
  int rows = 24;
  int cellWidth = 0;  // pixels; 0 when unknown
  int cellHeight = 0;
};

// Asks the controlling terminal; a program without one gets braille in 80 x 24,
// or the protocol LOBECAD_GRAPHICS forces. The highlight is for standard output.
ImageRoom probeImageRoom();

// Standard output's highlight: none unless it is a terminal; reverse video
// where NO_COLOR is set (to anything but nothing) or the terminal has fewer
// than 8 colours; a colour otherwise. A dumb terminal or none named: none.
Highlight chooseHighlight(bool isTerminal, const char* term, const char* noColor, int colours);

// The picture size in pixels that fills the room at the given aspect ratio
// (width / height) without scrolling: pixels for a kitty or sixel terminal,
// braille dots (2 x 4 a cell) otherwise.
void fitImage(const ImageRoom& room, double aspect, int& width, int& height);

// The bytes that show a one-bit picture: the kitty commands or the sixel
// string and a line end, or braille lines, one per row of 4 dots, each ended
// by a line end. Set pixels are drawn.
std::string imageText(const Bitmap& picture, const ImageRoom& room);

// The braille picture's cells as lines of text, each ended by a line end and
// without the blanks at its end; the highlighted cells between the escape
// sequences that turn the highlight on and off.
std::string brailleText(const BraillePicture& picture, Highlight highlight);

}  // namespace lobecad::terminal
