#include "cli/picture_output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "cli/command_error.h"
#include "cli/table_output.h"
#include "draw/picture_layers.h"
#include "terminal/image_display.h"
#include "terminal/whole_write.h"

namespace lobecad::cli {

namespace {

// Each dot of the terminal's picture is drawn from pool x pool pixels, so
// that lines thinner than a dot stay visible.
constexpr int braillePool = 4;
constexpr int graphicsPool = 2;

terminal::TextAlign alignOf(draw::Anchor anchor) {
  switch (anchor) {
    case draw::Anchor::left: return terminal::TextAlign::left;
    case draw::Anchor::right: return terminal::TextAlign::right;
    case draw::Anchor::centre: break;
  }
  return terminal::TextAlign::centre;
}

char32_t letterOf(draw::Mark mark) {
  switch (mark) {
    case draw::Mark::start: return U'O';
    case draw::Mark::end: return U'X';
    case draw::Mark::centre: break;
  }
  return U'*';
}

terminal::Bitmap inkOf(const draw::RgbaPixels& pixels, int pool) {
  return terminal::inkBitmap({pixels.width, pixels.height, pixels.rgba}, pool);
}

// The page in braille at the size that fills `room`: its texts as characters,
// its data and marks in the highlight, its grid in dots. Texts may go on in
// the rows below the picture, as far as `rows` reaches.
terminal::BraillePicture braillePictureOf(const draw::Page& page, const terminal::ImageRoom& room, int rows) {
  int width = 0, height = 0;
  terminal::fitImage(room, page.width / page.height, width, height);
  const draw::LayeredPixels layers =
      draw::renderLayers(page, width * braillePool, height * braillePool, 2.0 * braillePool);
  terminal::BraillePicture picture;
  picture.grid = inkOf(layers.grid, braillePool);
  picture.data = inkOf(layers.data, braillePool);
  picture.columns = room.columns;
  picture.rows = rows;
  for (const draw::PlacedText& t : layers.texts)
    picture.texts.push_back({t.text, t.x / braillePool, t.y / braillePool, alignOf(t.anchor), t.size});
  for (const draw::PlacedMark& m : layers.marks)
    picture.marks.push_back({letterOf(m.mark), m.x / braillePool, m.y / braillePool});
  return picture;
}

// Texts that find no room in the picture (a page's foot, whose lines stand
// closer than rows of characters) go on below it; the picture is made shorter
// until they fit in the room with it.
std::string brailleTextOf(const draw::Page& page, const terminal::ImageRoom& room) {
  const int roomRows = std::max(1, room.rows - 1);  // one row for the prompt
  constexpr int tries = 4;
  terminal::ImageRoom smaller = room;
  for (int attempt = 0; attempt < tries; ++attempt) {
    const terminal::BraillePicture picture = braillePictureOf(page, smaller, 2 * roomRows);
    const int pictureRows = (picture.grid.height + 3) / 4;
    const int shown = static_cast<int>(terminal::brailleCells(picture).size());
    if (shown <= roomRows) return terminal::brailleText(picture, room.highlight);
    const int next = roomRows - (shown - pictureRows);
    if (next < 1 || next >= pictureRows) break;
    smaller.rows = next + 1;
  }
  // No size tried lets every text fit: the last one, what goes on past the
  // room left out.
  return terminal::brailleText(braillePictureOf(page, smaller, roomRows), room.highlight);
}

std::string graphicsTextOf(const draw::Page& page, const terminal::ImageRoom& room) {
  int width = 0, height = 0;
  terminal::fitImage(room, page.width / page.height, width, height);
  const draw::RgbaPixels pixels = draw::renderPixels(page, width * graphicsPool, height * graphicsPool);
  return terminal::imageText(inkOf(pixels, graphicsPool), room);
}

}  // namespace

void addPictureOptions(CLI::App& command, PictureOptions& options, bool withShow) {
  command.add_option("-o,--output", options.target.path, "Write the picture to FILE.svg, FILE.png or FILE.pdf")
      ->type_name("FILE")
      ->check(fileNameValidator());
  command.add_flag("--force", options.target.force, "Write over an existing output file");
  if (withShow)
    command.add_flag("--show", options.show,
                     "Draw the picture in this terminal (kitty or sixel graphics where it has them, braille otherwise; "
                     "LOBECAD_GRAPHICS=kitty|sixel|braille forces one)");
}

void checkPictureTarget(const PictureOptions& options) {
  if (options.target.toStandardOutput()) {
    if (options.show) return;
    throw CommandError(ExitCode::usage, "-o", "a picture needs a file: -o FILE.svg, FILE.png or FILE.pdf");
  }
  if (!draw::pictureFormatOf(options.target.path))
    throw CommandError(ExitCode::usage, options.target.path, "a picture is written as .svg, .png or .pdf");
  checkOutputTarget(options.target);
}

void deliverPicture(const PictureOptions& options, const std::vector<draw::Page>& pages, Streams& streams) {
  if (!options.target.toStandardOutput()) {
    std::string bytes;
    try {
      bytes = draw::renderPicture(*draw::pictureFormatOf(options.target.path), pages);
    } catch (const std::runtime_error& e) {
      throw CommandError(ExitCode::system, options.target.path, e.what());
    }
    writeOutput(options.target, bytes, streams.out);
  }
  if (options.show && !pages.empty()) {
    const terminal::ImageRoom room = terminal::probeImageRoom();
    if (room.graphicsValueUnknown)
      streams.err << terminal::unknownGraphicsMessage(std::getenv(terminal::graphicsVariable)) << "\n";
    const draw::Page& page = pages.front();
    const std::string bytes =
        room.protocol == terminal::GraphicsProtocol::braille ? brailleTextOf(page, room) : graphicsTextOf(page, room);
    streams.out.flush();
    if (!terminal::writeWhole(STDOUT_FILENO, bytes))
      throw CommandError(ExitCode::system, "standard output", "the picture could not be shown");
  }
}

}  // namespace lobecad::cli
