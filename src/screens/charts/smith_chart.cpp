#include "charts/smith_chart.h"

#include <cmath>
#include <string>

#include "core/calendar.h"
#include "core/checked_math.h"
#include "core/picture.h"
#include "core/rounding.h"
#include "core/single_constant.h"

namespace lobecad::charts {

namespace {

constexpr int siteReflectionDivide = 700;
constexpr int siteReflectionReal = 701;
constexpr int siteReflectionImag = 702;

constexpr double halfPi = 1.570796327;
constexpr double degreesPerRadian = 57.29577951;
constexpr double centreX = 320;
constexpr double centreY = 100;

// The text screen comes back however the chart ends, so that an error raised
// while drawing is reported on a readable screen.
class GraphicsMode {
 public:
  explicit GraphicsMode(platform::Platform& io) : io_(io) { io_.graphics.enter(); }
  ~GraphicsMode() {
    io_.graphics.leave();
    io_.screen.clear();
  }
  GraphicsMode(const GraphicsMode&) = delete;
  GraphicsMode& operator=(const GraphicsMode&) = delete;

 private:
  platform::Platform& io_;
};

void drawGrid(platform::GraphicsScreen& g) {
  using platform::Ink;
  g.setInk(Ink::grid);
  for (int y = 20; y <= 180; y += 4) g.setPixel(centreX, y);
  g.setInk(Ink::circle);
  g.circle(centreX, centreY, 192);
  g.setInk(Ink::grid);
  for (int i = 1; i <= 5; ++i)
    drawArc(g, centreX, centreY + i / core::single(0.075f), (6 - i) * 32, 0, 689,
            static_cast<int>(core::roundHalfEven(i * 3.5)));

  struct Arc {
    double cx, radius;
    int step, from, to;
  };
  static constexpr Arc reactanceArcs[] = {
      {282, 38, 15, 390, 680},  {358, 38, 15, 360, 640},   // 5
      {224, 96, 5, 450, 680},   {416, 96, 5, 360, 585},    // 2
      {128, 192, 3, 516, 680},  {512, 192, 3, 360, 515},   // 1
      {-64, 384, 2, 586, 680},  {704, 384, 2, 360, 445},   // 0.5
      {-640, 960, 1, 645, 680}, {1280, 960, 1, 360, 386},  // 0.2
  };
  for (const Arc& a : reactanceArcs) drawArc(g, a.cx, 180, a.radius, a.from, a.to, a.step);

  struct Label {
    const char* text;
    double x, y;
  };
  static constexpr Label labels[] = {
      {"0.0", 307, 12},  {"0.2", 307, 43},  {"0.5", 307, 70},  {"1.0", 307, 97},  {"2.0", 307, 123}, {"5.0", 307, 151},
      {"0.2", 232, 17},  {"0.2", 384, 17},  {"0.5", 138, 48},  {"0.5", 480, 48},  {"1.0", 99, 97},   {"1.0", 516, 97},
      {"2.0", 134, 146}, {"2.0", 482, 146}, {"5.0", 230, 177}, {"5.0", 388, 177},
  };
  for (const Label& l : labels) {
    double x = l.x;
    drawGlyphText(g, l.text, x, l.y);
  }
}

void drawCaption(platform::Platform& io, std::string_view fileName, const engine::ResultTable& table, int pointCount,
                 double z0, int referenceRow) {
  platform::GraphicsScreen& g = io.graphics;
  std::string title = "SMITH CHART";
  if (!fileName.empty())
    title += " OF " + std::string(fileName.substr(0, fileName.size() < 4 ? 0 : fileName.size() - 4)) + " YAGI";
  g.printText(1, 1, title);
  g.printText(5, 3, "\x1b NEGATIVE REACTANCE");
  g.printText(5, 60, "POSITIVE REACTANCE \x1a");
  const core::CalendarTime now = io.clock.now();
  g.printText(24, 75, core::timeText(now).substr(0, 5));
  g.printText(25, 70, core::dateText(now));
  // However large z0 is, the ohm sign stays and the date beside it too.
  g.printText(25, 31, "NORMALIZED TO " + core::fitPicture("###.#", z0, 24) + "\xea");
  g.printText(1, 56, "START (O)  = " + core::formatPicture("###.###", table.row(1).frequency) + " MHZ");
  g.printText(2, 56, "END (X)    = " + core::formatPicture("###.###", table.row(pointCount).frequency) + " MHZ");
  g.printText(3, 56, "NORMALIZED = " + core::formatPicture("###.###", table.row(referenceRow).frequency) + " MHZ");
}

// Waits for C (either case) to add the 2:1 VSWR circle, or Enter to go on.
void offerVswrCircle(platform::Platform& io) {
  io.graphics.printText(24, 1, "PRESS <C> FOR 2:1 VSWR CIRCLE");
  for (;;) {
    const platform::Key key = io.keyboard.wait();
    if (key.extended) continue;
    if (key.code == 'C' || key.code == 'c') {
      io.graphics.printText(24, 1, std::string(30, ' '));
      io.graphics.setInk(platform::Ink::vswrCircle);
      drawArc(io.graphics, centreX, centreY, 67, 1, 760, 10);
      io.keyboard.wait();
      return;
    }
    if (key.code == platform::keys::enter) return;
  }
}

}  // namespace

void drawArc(platform::GraphicsScreen& g, double cx, double cy, double radius, int kStart, int kEnd, int kStep) {
  const double vertical = radius / core::single(2.4f);
  for (int k = kStart; k <= kEnd; k += kStep) {
    const double theta = k * angleUnit / degreesPerRadian;
    // The positions were single-precision variables.
    const float x = static_cast<float>(cx + radius * std::cos(theta));
    const float y = static_cast<float>(cy + vertical * std::sin(theta));
    g.setPixel(x, y);
  }
}

void drawGlyphText(platform::GraphicsScreen& g, std::string_view text, double& x, double y) {
  const platform::Ink before = g.ink();
  g.setInk(platform::Ink::glyph);
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    g.noteGlyph(code, x, y);
    const auto& rows = platform::glyph(code);
    for (int j = 0; j < 8; ++j)
      g.line(x + 7, y + j, x, y + j, static_cast<std::uint16_t>(rows[static_cast<std::size_t>(j)] * 128));
    x += 8;
  }
  g.setInk(before);
}

// Only a reflection coefficient of exactly zero is the centre. A coefficient
// on one of the axes (a pure resistance, or |Z| equal to the reference) keeps
// its place on that axis: its arctangent is taken as the limit instead of
// dividing by zero.
SmithPoint smithPosition(double r, double x, double z0) {
  const double d = (r + z0) * (r + z0) + x * x;
  const double gr = core::checkedDivide(r * r + (x * x - z0 * z0), d, siteReflectionReal);
  const double gi = core::checkedDivide(x * 2 * z0, d, siteReflectionImag);
  double m = std::sqrt(std::fabs(gr * gr + gi * gi));
  double a;
  if (gr == 0 && gi == 0) {
    a = -halfPi;
    m = 0;
  } else {
    if (gr == 0)
      a = gi > 0 ? halfPi : -halfPi;
    else
      a = std::atan(core::checkedDivide(gi, gr, siteReflectionDivide));
    a = gr >= 0 ? halfPi - a : -halfPi - a;
  }
  return {std::cos(a) * m * 192.00000762939453 + 320, std::sin(a) * m * 80.63999954223618 + 100};
}

void drawSmithChart(platform::Platform& io, std::string_view fileName, const engine::ResultTable& table,
                    PointArray& smithX, PointArray& smithY, int pointCount, double normalizedResistance,
                    int referenceRow, bool normalized) {
  GraphicsMode mode(io);
  platform::GraphicsScreen& g = io.graphics;
  const double z0 = normalized ? normalizedResistance : 52;
  drawGrid(g);
  drawCaption(io, fileName, table, pointCount, z0, referenceRow);

  for (int k = 1; k <= pointCount; ++k) {
    const engine::AnalysisResult& row = table.row(k);
    const SmithPoint p = normalized ? smithPosition(row.matchedResistance, row.matchedReactance, z0)
                                    : smithPosition(row.feedResistance, row.feedReactance, z0);
    smithX[static_cast<std::size_t>(k)] = p.x;
    smithY[static_cast<std::size_t>(k)] = p.y;
    if (k > 1) {
      g.setInk(platform::Ink::curve);
      g.line(p.x, p.y, smithX[static_cast<std::size_t>(k - 1)], smithY[static_cast<std::size_t>(k - 1)]);
    } else {
      g.setInk(platform::Ink::startMark);
      g.circle(p.x, p.y, 5);
    }
  }
  if (pointCount >= 1) {
    const double x = smithX[static_cast<std::size_t>(pointCount)];
    const double y = smithY[static_cast<std::size_t>(pointCount)];
    g.setInk(platform::Ink::endMark);
    g.line(x - 2, y + 2, x + 2, y - 2);
    g.line(x + 2, y + 2, x - 2, y - 2);
  }
  offerVswrCircle(io);
}

}  // namespace lobecad::charts
