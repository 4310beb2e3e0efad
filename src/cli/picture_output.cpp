#include "cli/picture_output.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "cli/command_error.h"
#include "terminal/image_display.h"

namespace lobecad::cli {

void addPictureOptions(CLI::App& command, PictureOptions& options, bool withShow) {
  command.add_option("-o,--output", options.target.path, "Write the picture to FILE.svg, FILE.png or FILE.pdf")
      ->type_name("FILE");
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
    int width = 0, height = 0;
    terminal::fitImage(room, page.width / page.height, width, height);
    // Drawn finer, then pooled, so that thin lines survive the terminal's few pixels.
    const int pool = room.protocol == terminal::GraphicsProtocol::braille ? 4 : 2;
    const draw::RgbaPixels pixels = draw::renderPixels(page, width * pool, height * pool);
    terminal::RgbaImage image{pixels.width, pixels.height, pixels.rgba};
    streams.out.flush();
    if (!terminal::showImage(terminal::inkBitmap(image, pool), room, STDOUT_FILENO))
      throw CommandError(ExitCode::system, "standard output", "the picture could not be shown");
  }
}

}  // namespace lobecad::cli
