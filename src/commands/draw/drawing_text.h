#pragma once
// Text in the pictures: the system's sans-serif through cairo's toy text API,
// placed by an anchor point.
#include <cairo.h>

#include <string>

namespace lobecad::draw {

enum class Anchor { left, centre, right };

void useFont(cairo_t* cr, double size, bool bold = false);
// Draws text with its baseline at y, aligned on x by the anchor.
void drawText(cairo_t* cr, double x, double y, const std::string& text, Anchor anchor = Anchor::left);
// Like drawText, with the text's middle (not its baseline) at y.
void drawTextMiddle(cairo_t* cr, double x, double y, const std::string& text, Anchor anchor = Anchor::centre);
// Like drawText, turned a quarter to read upwards.
void drawTurnedText(cairo_t* cr, double x, double y, const std::string& text, Anchor anchor = Anchor::left);
double textWidth(cairo_t* cr, const std::string& text);

}  // namespace lobecad::draw
