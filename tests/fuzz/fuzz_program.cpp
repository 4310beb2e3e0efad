// The whole program on the headless platform, driven by an arbitrary key stream
// over a folder holding the example designs. A key stream that ends ends the
// run. Whenever the program waits for a key on the text screen the frame must
// be in place, and nothing may be written outside the folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "flow/dispatcher.h"
#include "state/program_state.h"
#include "fuzz_support.h"

using namespace lobecad;
namespace fs = std::filesystem;

namespace {

const fs::path& examplesDir() {
  static const fs::path dir = fs::path(LOBECAD_SOURCE_DIR) / "examples";
  return dir;
}

// The side bars stand in columns 1 and 80 of rows 2 to 24 of every screen
// that waits for the user; only the widest field (the directory prompt) may
// cover the bar of its own row.
void checkFrame(const platform::TextScreen& screen) {
  for (int row = 2; row <= 24; ++row) {
    const bool fieldRow = screen.cursorVisible() && row == screen.cursorRow();
    if (screen.charAt(row, 1) != 179 || (screen.charAt(row, 80) != 179 && !fieldRow)) {
      if (std::getenv("LOBECAD_FUZZ_DEBUG")) std::fputs(headless::screenDump(screen).c_str(), stderr);
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static headless::TempDirectory sandbox;
  const fs::path root = sandbox.path() / "root";
  const fs::path work = root / "WORK";
  fs::remove_all(root);
  fs::create_directories(work);
  if (fs::is_directory(examplesDir()))
    for (const auto& entry : fs::directory_iterator(examplesDir()))
      fs::copy(entry.path(), work / entry.path().filename());
  fs::create_directories(root / "OTHER");

  headless::HeadlessPlatform hp(root, work);
  state::ProgramState state;
  state::Session session{hp.io(), state};
  fuzz::scriptKeys(hp.keyboard, data, size);
  try {
    hp.keyboard.beforeWait = [&] {
      if (!hp.graphics.active()) checkFrame(hp.screen);
    };
    flow::runProgram(session);
  } catch (const platform::KeyScriptExhausted&) {
  }
  // Everything the run wrote lies below root; the sandbox holds nothing else.
  for (const auto& entry : fs::directory_iterator(sandbox.path())) {
    if (entry.path() != root) __builtin_trap();
  }
  return 0;
}
