// The drawing module as the program finds it: beside the program in the build
// tree, under the library folder once installed, and a clear line when it is
// missing. Commands that draw nothing never need it.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <filesystem>

#include "cli_runner.h"

namespace lobecad::cli::testing {
namespace {

namespace fs = std::filesystem;

// Runs `binary` with the arguments in workDir; standard error to a file.
ProgramRun runBinary(const fs::path& binary, const std::vector<std::string>& args, const fs::path& workDir) {
  const fs::path errPath = workDir / ".stderr";
  // The child inherits a copy of unwritten stdio buffers, and its freopen would write them out a
  // second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The move to workDir comes before exec, so relative names such as p.png land there. _exit
    // leaves the child without running the test program's exit handlers.
    if (chdir(workDir.c_str()) != 0 || !freopen("/dev/null", "wb", stdout) || !freopen(errPath.c_str(), "wb", stderr))
      _exit(121);
    std::vector<std::string> copy{binary.string()};
    copy.insert(copy.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only once copy is complete, since a growing vector moves its strings
    // and would leave them dangling. execv wants a null pointer at the end.
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails; 122 tells that from the 121 of a failed setup.
    _exit(122);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRun run;
  // Death by a signal is reported the way shells do it: signal 11 gives 139.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = testsupport::fileBytes(errPath);
  return run;
}

class DrawingModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and remove_all clears what
    // an earlier process with the same id left.
    dir_ = fs::temp_directory_path() / ("lobecad-module-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

const std::vector<std::string> plotArgs{"plot", example("16EL2M.INP"), "--start", "144", "--step", "0.05", "-o",
                                        "p.png"};

TEST_F(DrawingModule, MissingItStopsOnlyThePicturesWithOneLine) {
  const fs::path program = dir_ / "bin" / "lobecad";
  // Only the program is copied, away from the build tree, so no module lies beside it.
  fs::copy_file(LOBECAD_BINARY, program);
  const ProgramRun plot = runBinary(program, plotArgs, dir_);
  EXPECT_EQ(plot.exitCode, 4);
  // The path named is the installed one, reached from bin through its parent folder.
  const fs::path expected = dir_ / "lib/lobecad/liblobecad-draw.so";
  EXPECT_EQ(plot.err, "lobecad: pictures need the drawing module " + expected.string() + ", which is missing\n");
  EXPECT_FALSE(fs::exists(dir_ / "p.png"));
  EXPECT_EQ(runBinary(program, {"sweep", example("16EL2M.INP"), "--start", "144", "--step", "0.05"}, dir_).exitCode, 0);
}

TEST_F(DrawingModule, IsFoundUnderTheLibraryFolderAsInstalled) {
  const fs::path program = dir_ / "bin" / "lobecad";
  fs::copy_file(LOBECAD_BINARY, program);
  fs::create_directories(dir_ / "lib" / "lobecad");
  // The module comes from beside the built program and goes where the test above expected it.
  fs::copy_file(fs::path(LOBECAD_BINARY).parent_path() / "liblobecad-draw.so", dir_ / "lib/lobecad/liblobecad-draw.so");
  const ProgramRun plot = runBinary(program, plotArgs, dir_);
  EXPECT_EQ(plot.exitCode, 0) << plot.err;
  // The size floor catches an empty or barely started picture.
  EXPECT_GT(fs::file_size(dir_ / "p.png"), 1000u);
}

TEST(CommandLine, VersionIsOneLine) {
  const fs::path dir = fs::temp_directory_path();
  const ProgramRun run = runLobecad({"--version"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  // MatchesRegex must match the whole text, so a second line would fail.
  EXPECT_THAT(run.out, ::testing::MatchesRegex("lobecad [0-9]+\\.[0-9]+\n"));
}

}  // namespace
}  // namespace lobecad::cli::testing
