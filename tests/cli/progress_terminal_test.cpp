// Progress lines as a person sees them: the program on a pseudo-terminal of
// 80 columns, every update read back as the terminal would draw it.
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "cli_runner.h"
#include "program_launch.h"

namespace lobecad::cli::testing {
namespace {

namespace fs = std::filesystem;

// Everything the program wrote on a terminal of the given width, to its end.
std::string onTerminal(const std::vector<std::string>& args, const fs::path& workDir, unsigned short columns,
                       const std::vector<std::string>& environment = {}) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  int master = -1;
  std::fflush(nullptr);
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(workDir.c_str()) != 0) _exit(120);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    std::string binary = LOBECAD_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(122);
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program is gone
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  waitpid(child, nullptr, 0);
  return text;
}

// The progress lines: what follows each "\r\x1b[K" up to the next line start;
// after the last wipe the results come.
std::vector<std::string> progressLines(const std::string& text) {
  std::vector<std::string> lines;
  const std::string wipe = "\r\x1b[K";
  for (std::size_t at = text.find(wipe); at != std::string::npos; at = text.find(wipe, at + 1)) {
    const std::size_t start = at + wipe.size();
    const std::size_t end = text.find_first_of("\r\n", start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.rfind("lobecad: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

class ProgressOnTerminal : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
};

TEST_F(ProgressOnTerminal, OptimizeProgressFitsTheTerminalWithoutWrapping) {
  for (const unsigned short columns : {80, 50}) {
    fs::remove(dir.path() / "OUT.INP");
    // Fifteen points, so that the run lasts past the first progress update
    // however fast the analysis: five converge in about 0.25 s.
    const std::string text = onTerminal(
        {"optimize", example("16EL2M.INP"), "--band", "144:146", "--points", "15", "--max-time", "1", "-o", "OUT.INP"},
        dir.path(), columns);
    const std::vector<std::string> lines = progressLines(text);
    ASSERT_FALSE(lines.empty()) << text;
    for (const std::string& line : lines) {
      EXPECT_LT(line.size(), columns) << line;
    }
    if (columns == 80) {
      // Wide enough for the whole line: nothing of it is cut.
      EXPECT_NE(lines.back().find(" s"), std::string::npos) << lines.back();
      EXPECT_NE(lines.back().find("VSWR"), std::string::npos) << lines.back();
    }
  }
}

TEST_F(ProgressOnTerminal, CompareShowsThatItWaitsForNec2c) {
  if (std::system("command -v nec2c >/dev/null 2>&1") != 0) GTEST_SKIP() << "nec2c is not installed";
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  // A slow start, then the real nec2c.
  testsupport::writeFileBytes(bin / "nec2c", "#!/bin/sh\nsleep 0.6\nexec /usr/bin/nec2c \"$@\"\n");
  fs::permissions(bin / "nec2c", fs::perms::owner_all);
  const std::string text = onTerminal({"compare", example("3EL20M.INP"), "-f", "14.2", "--timeout", "30"}, dir.path(),
                                      80, {"PATH=" + bin.string() + ":/usr/bin:/bin"});
  const std::vector<std::string> lines = progressLines(text);
  ASSERT_FALSE(lines.empty()) << text;
  EXPECT_NE(lines.front().find("lobecad: nec2c running"), std::string::npos) << lines.front();
  EXPECT_NE(lines.front().find("of 30 s allowed"), std::string::npos) << lines.front();
  EXPECT_NE(text.find("NEC-2"), std::string::npos) << text;
}

}  // namespace
}  // namespace lobecad::cli::testing
