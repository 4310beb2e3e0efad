#pragma once
// A page drawn for a terminal that shows pictures in characters: the same
// drawing, told apart while it draws. Its texts are kept with where they stand
// instead of being drawn; its strokes are drawn as two pictures, the grid and
// the data; its marks (start, end, centre) are kept as points, to be shown as
// letters. Drawn into a file, a page is as it always was: the layers and the
// marks cost nothing there.
#include <cairo.h>

#include <string>
#include <vector>

#include "draw/drawing_text.h"
#include "draw/picture_file.h"

namespace lobecad::draw {

// What is drawn: the frame, grid and captions' strokes; the study's results
// (a trace, a curve, their points); or what a terminal shows in characters and
// so does not draw at all (a mark's symbol, a label's backing and leader).
enum class Layer { grid, data, lettered };

// Everything drawn in the scope's life belongs to its layer; outside every
// scope a stroke is grid. A scope inside another is the inner one's layer.
class LayerScope {
 public:
  LayerScope(cairo_t* cr, Layer layer);
  ~LayerScope();
  LayerScope(const LayerScope&) = delete;
  LayerScope& operator=(const LayerScope&) = delete;

 private:
  cairo_t* cr_;
  bool recording_ = false;
  cairo_operator_t previous_ = CAIRO_OPERATOR_OVER;
};

enum class Mark { start, end, centre };

// A mark whose symbol is drawn at (x, y), in the current user space.
void noteMark(cairo_t* cr, Mark mark, double x, double y);

// A text as drawn, in the pixels of the layered pictures: the point its anchor
// names on the text's middle line (a turned text: centred on that point).
struct PlacedText {
  std::string text;  // UTF-8
  double x = 0;
  double y = 0;
  Anchor anchor = Anchor::left;
  double size = 0;  // the font's line height, pixels
};

struct PlacedMark {
  Mark mark = Mark::start;
  double x = 0;
  double y = 0;
};

struct LayeredPixels {
  RgbaPixels grid;                // the grid layer alone, without its texts
  RgbaPixels data;                // the data layer alone
  std::vector<PlacedText> texts;  // in the order they were drawn
  std::vector<PlacedMark> marks;
};

// The page drawn as renderPixels draws it, scaled to fit width x height.
// characterWidth: the pixels of one character of the terminal. A level text
// is laid out as that many pixels a character wide, so that what is placed
// after a text (a legend's next entry) clears it in characters too.
LayeredPixels renderLayers(const Page& page, int width, int height, double characterWidth);

// For textWidth: a level text's width in characters, in user space, while a
// layered picture draws; false otherwise.
bool characterTextWidth(cairo_t* cr, const std::string& text, double& width);

// For drawText: true when the text was kept instead of being drawn. left and
// baseline are in user space, width the text's advance.
bool keepText(cairo_t* cr, const std::string& text, double left, double baseline, double width, Anchor anchor);

}  // namespace lobecad::draw
