#include "draw/picture_layers.h"

#include <algorithm>
#include <cmath>

namespace lobecad::draw {

namespace {

// Rides on the context while a layered picture draws.
struct Recorder {
  Layer shown;
  LayeredPixels* keep;    // where texts and marks go; null on a pass that only draws
  double characterWidth;  // device pixels
};

const cairo_user_data_key_t recorderKey{};

Recorder* recorderOf(cairo_t* cr) { return static_cast<Recorder*>(cairo_get_user_data(cr, &recorderKey)); }

bool turned(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return std::fabs(m.xy) > 1e-9 || std::fabs(m.yx) > 1e-9;
}

// A layer not shown on this pass draws with the operator that leaves the
// picture as it is, so that its strokes, fills and clips need no other care.
cairo_operator_t operatorFor(const Recorder& r, Layer layer) {
  return layer == r.shown ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_DEST;
}

RgbaPixels renderPass(const Page& page, int width, int height, Recorder& recorder) {
  return renderPixels(page, width, height, [&recorder](cairo_t* cr) {
    cairo_set_user_data(cr, &recorderKey, &recorder, nullptr);
    cairo_set_operator(cr, operatorFor(recorder, Layer::grid));
  });
}

}  // namespace

LayerScope::LayerScope(cairo_t* cr, Layer layer) : cr_(cr) {
  if (const Recorder* r = recorderOf(cr)) {
    recording_ = true;
    previous_ = cairo_get_operator(cr);
    cairo_set_operator(cr, operatorFor(*r, layer));
  }
}

LayerScope::~LayerScope() {
  if (recording_) cairo_set_operator(cr_, previous_);
}

void noteMark(cairo_t* cr, Mark mark, double x, double y) {
  const Recorder* r = recorderOf(cr);
  if (!r || !r->keep) return;
  cairo_user_to_device(cr, &x, &y);
  r->keep->marks.push_back({mark, x, y});
}

bool characterTextWidth(cairo_t* cr, const std::string& text, double& width) {
  const Recorder* r = recorderOf(cr);
  if (!r || turned(cr)) return false;
  double dx = r->characterWidth, dy = 0;
  cairo_device_to_user_distance(cr, &dx, &dy);
  // One character for each byte that does not continue a UTF-8 sequence.
  const auto count = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
  width = static_cast<double>(count) * std::hypot(dx, dy);
  return true;
}

bool keepText(cairo_t* cr, const std::string& text, double left, double baseline, double width, Anchor anchor) {
  const Recorder* r = recorderOf(cr);
  if (!r) return false;
  if (!r->keep) return true;
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  double y = baseline - (font.ascent - font.descent) / 2;
  double x = anchor == Anchor::left ? left : anchor == Anchor::centre ? left + width / 2 : left + width;
  cairo_user_to_device(cr, &x, &y);
  // A turned text is read level in characters, centred on its anchor.
  if (turned(cr)) anchor = Anchor::centre;
  double sizeX = 0, sizeY = font.height;
  cairo_user_to_device_distance(cr, &sizeX, &sizeY);
  r->keep->texts.push_back({text, x, y, anchor, std::hypot(sizeX, sizeY)});
  return true;
}

LayeredPixels renderLayers(const Page& page, int width, int height, double characterWidth) {
  LayeredPixels out;
  Recorder grid{Layer::grid, &out, characterWidth};
  out.grid = renderPass(page, width, height, grid);
  Recorder data{Layer::data, nullptr, characterWidth};
  out.data = renderPass(page, width, height, data);
  return out;
}

}  // namespace lobecad::draw
