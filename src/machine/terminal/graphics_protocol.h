#pragma once
// How pictures reach the terminal: the one choice that the screens and the
// command line both make.
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_probe.h"

namespace lobecad::terminal {

enum class GraphicsProtocol { braille, sixel, kitty };

// The environment variable that forces a protocol.
inline constexpr const char* graphicsVariable = "LOBECAD_GRAPHICS";

// The protocol a value of LOBECAD_GRAPHICS names ("kitty", "sixel" or
// "braille", in any case); nothing for an empty or unset value. A value that
// names none of them sets `unknown`.
std::optional<GraphicsProtocol> forcedGraphics(const char* value, bool& unknown);

// The line that says a value of LOBECAD_GRAPHICS was not understood, with the
// value's control characters shown as '?'.
std::string unknownGraphicsMessage(const char* value);

// The forced protocol, or the best that the terminal's answers offer: kitty,
// then sixel (which also needs the cell size, to fit the screen), then braille.
GraphicsProtocol chooseGraphics(const TerminalReport& report, std::optional<GraphicsProtocol> forced);

// Whether the program runs inside tmux or screen, which take the kitty query
// for a title and do not pass its pictures on.
bool underMultiplexer(const char* term, const char* tmux, const char* sty);

}  // namespace lobecad::terminal
