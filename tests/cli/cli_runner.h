#pragma once
// Runs the built lobecad binary as a program: arguments, standard input, and
// what comes back on standard output and error with the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "headless/headless_platform.h"
#include "support/file_bytes.h"

namespace lobecad::cli::testing {

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The example designs of the repository.
inline std::string example(const std::string& name) { return std::string(LOBECAD_SOURCE_DIR) + "/examples/" + name; }

// The program runs in `workDir` with the arguments as given, never through a shell.
// environment: extra NAME=VALUE settings for the program; inChild runs in the
// child just before the program, its standard streams already open.
inline ProgramRun runLobecad(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                             const std::string& input = {}, const std::vector<std::string>& environment = {},
                             const std::function<void()>& inChild = {}) {
  const auto inPath = workDir / ".stdin";
  const auto outPath = workDir / ".stdout";
  const auto errPath = workDir / ".stderr";
  testsupport::writeFileBytes(inPath, input);
  // What this process has buffered must not reach the child's files.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Without a controlling terminal, so that nothing asks the one running the tests.
    setsid();
    if (chdir(workDir.c_str()) != 0) _exit(120);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    if (!freopen(inPath.c_str(), "rb", stdin) || !freopen(outPath.c_str(), "wb", stdout) ||
        !freopen(errPath.c_str(), "wb", stderr))
      _exit(121);
    if (inChild) inChild();
    std::vector<char*> argv;
    std::string binary = LOBECAD_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(122);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = testsupport::fileBytes(outPath);
  run.err = testsupport::fileBytes(errPath);
  std::filesystem::remove(inPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace lobecad::cli::testing
