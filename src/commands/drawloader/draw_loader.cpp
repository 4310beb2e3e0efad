// The program's side of the drawing module: the drawing functions the command
// line calls, each opening the module on first use and calling its own.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

#include "draw/draw_module.h"

namespace lobecad::draw {

namespace {

// The module's folder relative to the program's once installed, set by the
// build from the install layout ("../lib/lobecad").
constexpr const char* drawModuleFolderFromProgram = LOBECAD_DRAW_MODULE_FOLDER;

std::string programFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string p(path, static_cast<std::size_t>(length));
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

const DrawModule& openModule() {
  static const DrawModule* module = nullptr;
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string folder = programFolder();
    // Installed under the library folder, or beside the program in the build tree.
    const std::string candidates[] = {
        (std::filesystem::path(folder) / drawModuleFolderFromProgram / drawModuleFile).lexically_normal().string(),
        folder + "/" + drawModuleFile};
    std::string firstError;
    for (const std::string& path : candidates) {
      if (access(path.c_str(), F_OK) != 0) continue;
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        failure = std::string("the drawing module could not be loaded: ") + dlerror();
        return;
      }
      const auto entry = reinterpret_cast<const DrawModule* (*)()>(dlsym(handle, drawModuleEntry));
      const DrawModule* m = entry ? entry() : nullptr;
      if (!m || m->version != drawModuleVersion) {
        failure = "the drawing module " + path + " belongs to another version of lobecad";
        return;
      }
      module = m;  // kept open for the life of the process: its pages call into it
      return;
    }
    failure = "pictures need the drawing module " + candidates[0] + ", which is missing";
  });
  if (!module) throw std::runtime_error(failure);
  return *module;
}

}  // namespace

Page frequencyPlotPage(const FrequencyPlotData& data) { return openModule().frequencyPlotPage(data); }
Page smithChartPage(const SmithChartData& data) { return openModule().smithChartPage(data); }
Page polarPatternPage(const PolarPatternData& data) { return openModule().polarPatternPage(data); }
Page groundPatternPage(const GroundPatternData& data) { return openModule().groundPatternPage(data); }
Page toleranceHistogramPage(const ToleranceHistogramData& data) { return openModule().toleranceHistogramPage(data); }

Page cutSheetPage(const CutSheetData& data) { return openModule().cutSheetPage(data); }

std::vector<Page> textPages(const std::vector<std::string>& lines, const std::string& footer) {
  return openModule().textPages(lines, footer);
}

std::string renderPicture(PictureFormat format, const std::vector<Page>& pages) {
  return openModule().renderPicture(format, pages);
}

RgbaPixels renderPixels(const Page& page, int width, int height, const std::function<void(cairo_t*)>& prepare) {
  return openModule().renderPixels(page, width, height, prepare);
}

LayeredPixels renderLayers(const Page& page, int width, int height, double characterWidth) {
  return openModule().renderLayers(page, width, height, characterWidth);
}

std::vector<Page> onPaper(const std::vector<Page>& pages, Paper paper) { return openModule().onPaper(pages, paper); }

}  // namespace lobecad::draw
