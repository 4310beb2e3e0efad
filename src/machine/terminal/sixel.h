#pragma once
// A one-bit picture as sixel graphics: set pixels white, clear ones black.
#include <string>

#include "terminal/bitmap.h"

namespace lobecad::terminal {

// The whole device control string, from ESC P to the string terminator. Both
// colours are painted, so the picture hides whatever lay beneath it.
std::string encodeSixel(const Bitmap& picture);

}  // namespace lobecad::terminal
