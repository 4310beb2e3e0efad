#pragma once
// A NEC-2 card deck read back as a Yagi: straight wires (GW, scaled by GS),
// parallel, coplanar and centred on one boom line across them, one of them fed
// at its centre segment (EX 0). The reflector is the one wire behind the
// driven element; the directors stand beyond it.
//
// Fields are separated by blanks, tabs or commas, as nec2c reads them; missing
// trailing fields read as 0, as in NEC-2's fixed columns. Comments (CM, CE),
// free space (GE 0, GN -1), the kernel choice (EK) and the requests for output
// (FR, RP, XQ, NE, NH, PQ, PT, KH) change no wire and pass; reading ends at EN.
// Every other card is refused with its reason.
#include <string_view>

#include "engine/design.h"

namespace lobecad::nec {

struct ImportedYagi {
  int elementCount = 0;
  engine::ElementGeometry geometry;  // metres; element 1 the reflector at 0
};

// Raises NecError (refusedDeck) with one line: "line 7: GA: an arc is not a
// straight element", or for the deck as a whole "EX: no card names the driven
// element".
ImportedYagi readDeck(std::string_view text);

// The design in metres and centimetres (unit code "M"), every cell the
// shortest text that reads back as its value.
engine::DesignTable designInMetres(const ImportedYagi& yagi);

}  // namespace lobecad::nec
