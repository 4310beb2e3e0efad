// A save that the file system refuses half-way, walked through the screens: the
// error handler reports it, the program goes on at the main menu and the file
// on disk is the one that was there.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "road_fixture.h"

namespace lobecad::e2e {
namespace {

// Runs body in a child process and returns what it reports ("" when all was
// as expected), so that a file size limit never reaches the test program.
std::string inChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(fds[0]);
    std::string report;
    try {
      report = body();
    } catch (...) {
      report = "the road threw";
    }
    for (std::size_t done = 0; done < report.size();) {
      const ssize_t n = write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child died with signal " + std::to_string(WTERMSIG(status));
  return report;
}

struct SaveCase {
  const char* what;
  std::string keys;      // from the start screen through the save dialog
  std::string fileName;  // after the failure: the name the design had
  bool atMainMenu;       // otherwise the load step's picker
};

TEST_F(RoadTest, ASaveBeyondTheFileSizeLimitIsReportedAndChangesNoFile) {
  const SaveCase cases[] = {
      // Load, leave the table, save under the same name (Enter at both prompts).
      {"the loaded file rewritten", "U\r\x1bS\r\r", "BEAM.INP", true},
      {"the loaded design under a new name", "U\r\x1bS\rNEW\r", "BEAM.INP", true},
      {"a typed design, never saved", newThreeElementDesign + "S\rNEW\r", "", false},
  };
  writeFile("BEAM.INP", threeElementFile);
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string report = inChild([&] {
      type(c.keys);
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 16;
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string r;
      if (runRoad()) r += "the program ended; ";
      const bool shown = clock.shown(22, " Something is screwed up!  61  242 ", 27);
      if (!shown) r += "no disk-full message on row 22; ";
      if (c.atMainMenu && text(14, 52, 17) != "  Select Option  ") r += "not at the main menu; ";
      if (!c.atMainMenu && hp.screen.rowText(1).find("Select from") == std::string::npos) r += "not at the picker; ";
      if (state.files.fileName != c.fileName) r += "file name \"" + state.files.fileName + "\"; ";
      if (state.design.elementCount != 3 || state.design.text(1, engine::DesignColumn::length) != "17.5")
        r += "design changed; ";
      return r;
    });
    EXPECT_EQ(report, "");
    std::ifstream in(work / "BEAM.INP", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), threeElementFile);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(work)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"BEAM.INP"});
  }
}

}  // namespace
}  // namespace lobecad::e2e
