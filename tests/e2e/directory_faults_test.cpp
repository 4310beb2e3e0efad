// A current directory that the load step cannot list: the handler names the
// failure once and the start screen waits for the user, instead of the load
// step failing again and again with no key pressed.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "road_fixture.h"
#include "support/headless_session.h"

namespace lobecad::e2e {
namespace {

namespace fs = std::filesystem;

struct DirectoryCase {
  const char* what;
  // Makes the start directory below root; may spoil it after the platform
  // took it as current.
  std::function<fs::path(const fs::path& root)> make;
  std::function<void(const fs::path& start)> spoil;
  std::string message;  // row 22 from column 32
};

TEST(DirectoryFaults, ALoadStepThatCannotListShowsTheStartScreen) {
  const DirectoryCase cases[] = {
      {"the current directory removed",
       [](const fs::path& root) {
         fs::create_directory(root / "WORK");
         return root / "WORK";
       },
       [](const fs::path& start) { fs::remove(start); }, " Path not found  76  232 "},
      // Drive-and-tail paths split at the backslash, so C:\A\B names no folder.
      {"a directory name with a backslash",
       [](const fs::path& root) {
         fs::create_directory(root / "a\\b");
         std::ofstream(root / "a\\b" / "BEAM.INP", std::ios::binary) << threeElementFile;
         return root / "a\\b";
       },
       [](const fs::path&) {}, " Path not found  76  232 "},
  };
  for (const DirectoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::HeadlessSession road(c.make);
    c.spoil(road.work);
    headless::HeadlessPlatform& hp = road.hp;
    const SnapshotClock& clock = road.clock;
    state::Session& session = road.session;
    hp.keyboard.type("U");
    // Should the load step come round again by itself, the run is cut short.
    int points = 0;
    EXPECT_THROW(flow::runProgram(session,
                                  [&](state::FlowPoint) {
                                    if (++points > 50) throw platform::KeyScriptExhausted{"flow points without end"};
                                  }),
                 platform::KeyScriptExhausted);

    EXPECT_EQ(clock.timesShown(22, c.message, 32), 1);
    EXPECT_EQ(hp.screen.rowText(1).substr(2, 19), " Welcome to LOBECAD");
    EXPECT_EQ(hp.screen.rowText(10).substr(32, 15), "Program Options");
  }
}

}  // namespace
}  // namespace lobecad::e2e
