/*
 * Turns a variable's text into an optional protocol, which then overrides the terminal's own
 * answers in the final choice. An unrecognised value yields nothing, as an unset one does, so the
 * report decides; only the flag tells the two apart.
 */
#include "terminal/graphics_protocol.h"

#include <cctype>
#include <string>

namespace lobecad::terminal {

std::optional<GraphicsProtocol> forcedGraphics(const char* value, bool& unknown) {
  unknown = false;
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::string v;
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
  for (const char* p = value; *p; ++p) v += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  if (v == "kitty") return GraphicsProtocol::kitty;
  if (v == "sixel") return GraphicsProtocol::sixel;
  if (v == "braille") return GraphicsProtocol::braille;
  unknown = true;
  return std::nullopt;
}

std::string unknownGraphicsMessage(const char* value) {
  std::string shown;
  // Stops after 40 bytes. A byte above 127 fails one of the two tests whether char is signed or
  // not, so it becomes '?'.
  for (const char* p = value ? value : ""; *p && shown.size() < 40; ++p) shown += *p >= 0x20 && *p < 0x7f ? *p : '?';
  return std::string("lobecad: ") + graphicsVariable + ": \"" + shown +
         "\" is not kitty, sixel or braille; the terminal decides";
}

GraphicsProtocol chooseGraphics(const TerminalReport& report, std::optional<GraphicsProtocol> forced) {
  if (forced) return *forced;
  if (report.kitty) return GraphicsProtocol::kitty;
  if (report.sixel && report.cellWidth > 0 && report.cellHeight > 0) return GraphicsProtocol::sixel;
  return GraphicsProtocol::braille;
}

bool underMultiplexer(const char* term, const char* tmux, const char* sty) {
  if ((tmux != nullptr && *tmux != '\0') || (sty != nullptr && *sty != '\0')) return true;
  const std::string_view t = term != nullptr ? term : "";
  // Prefixes, so that names such as "screen-256color" count too.
  return t.starts_with("tmux") || t.starts_with("screen");
}

}  // namespace lobecad::terminal
