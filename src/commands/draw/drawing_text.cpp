/*
 * Measures and places text, with drawText doing the drawing for the other two variants. Sizes come
 * from the context's current font, so useFont must come first.
 */
#include "draw/drawing_text.h"

#include <numbers>

#include "draw/picture_layers.h"

namespace lobecad::draw {

void useFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text) {
  if (double width = 0; characterTextWidth(cr, text, width)) return width;
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The advance, unlike the inked width, counts spaces at the ends.
  return extents.x_advance;
}

void drawText(cairo_t* cr, double x, double y, const std::string& text, Anchor anchor) {
  const double w = textWidth(cr, text);
  const double left = anchor == Anchor::left ? x : anchor == Anchor::centre ? x - w / 2 : x - w;
  if (!keepText(cr, text, left, y, w, anchor)) {
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, text.c_str());
  }
  // Clears the current point that cairo_show_text leaves, or a following arc would be joined to
  // it. A caller's unfinished path is lost too, so stroke or fill it first.
  cairo_new_path(cr);
}

void drawTextMiddle(cairo_t* cr, double x, double y, const std::string& text, Anchor anchor) {
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  // With ascent 9 and descent 3 the baseline drops 3, leaving 6 above and below y.
  drawText(cr, x, y + (font.ascent - font.descent) / 2, text, anchor);
}

void drawTurnedText(cairo_t* cr, double x, double y, const std::string& text, Anchor anchor) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -std::numbers::pi / 2);
  drawText(cr, 0, 0, text, anchor);
  cairo_restore(cr);
}

}  // namespace lobecad::draw
