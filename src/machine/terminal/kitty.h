#pragma once
// A one-bit picture in the kitty graphics protocol: set pixels white, clear
// ones black, sent compressed in chunks of application program commands.
#include <string>

#include "terminal/bitmap.h"

namespace lobecad::terminal {

// The id of the picture the program shows, and of its support query.
inline constexpr int kittyImageId = 7031;

// Where the picture goes: at the cursor, stretched over columns x rows cells
// (0: the picture's own size); moveCursor false leaves the cursor where it
// was, so that a picture reaching the last row does not scroll the screen.
struct KittyPlacement {
  int columns = 0;
  int rows = 0;
  bool moveCursor = false;
};

// Every command that transmits and shows the picture under kittyImageId,
// replacing an earlier one of that id; the terminal is asked not to answer.
std::string encodeKitty(const Bitmap& picture, const KittyPlacement& placement);

// Removes the picture from the screen and the terminal's memory.
std::string kittyDelete();

// Asks whether the terminal speaks the protocol: it answers OK under
// kittyImageId, or an error, or (not speaking it) nothing at all.
std::string kittyQuery();

}  // namespace lobecad::terminal
