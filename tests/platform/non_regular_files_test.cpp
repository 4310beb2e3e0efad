// Files that are not regular files, and writes that meet a limit: refused or
// reported with the program's codes, never waited on, never a signal's death.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "core/runtime_error.h"
#include "platform/file_printer.h"
#include "platform/file_system.h"
#include "test_folder.h"
#include "support/file_bytes.h"

namespace lobecad::platform {
namespace {

namespace fs = std::filesystem;

using test::Folder;

// The error code of `action` (0 when it succeeds), which must come back
// within a few seconds. A pipe it waits on is opened from the other end so
// that the test fails instead of hanging.
int codeWithoutWaiting(const fs::path& pipe, const std::function<void()>& action) {
  auto result = std::async(std::launch::async, [&] {
    try {
      action();
    } catch (const core::RuntimeError& e) {
      return e.code();
    }
    return 0;
  });
  if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "waited on " << pipe;
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    result.wait();
    if (writer >= 0) ::close(writer);
    if (reader >= 0) ::close(reader);
    return -1;
  }
  return result.get();
}

TEST(SpecialFiles, ANamedPipeIsNotReadAsAFile) {
  Folder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "PIPE.INP").c_str(), 0600), 0);
  const FileSystem files(folder.path(), folder.path());
  EXPECT_EQ(codeWithoutWaiting(folder.path() / "PIPE.INP", [&] { files.readFile("C:\\PIPE.INP"); }),
            core::errc::pathFileAccess);
}

TEST(SpecialFiles, APrinterThatIsNotARegularFileIsUnavailable) {
  Folder folder;
  const fs::path pipe = folder.path() / "LOBECAD.PRN";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  FilePrinter printer(pipe);
  // Nobody reading, then somebody reading: refused either way.
  EXPECT_EQ(codeWithoutWaiting(pipe, [&] { printer.printLine("x"); }), core::errc::deviceUnavailable);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(codeWithoutWaiting(pipe, [&] { printer.printLine("x"); }), core::errc::deviceUnavailable);
  ::close(reader);
  if (fs::exists("/dev/null")) {
    EXPECT_EQ(codeWithoutWaiting(pipe, [] { FilePrinter("/dev/null").printLine("x"); }), core::errc::deviceUnavailable);
  }
}

// Runs `action` in a child whose files may not grow at all, with the
// file-size signal ignored as the program ignores it; returns the code the
// child met (0 for none), or -1 when a signal ended it.
int codeUnderAFileSizeLimitOfZero(const std::function<void()>& action) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
    int code = 0;
    try {
      action();
    } catch (const core::RuntimeError& e) {
      code = e.code();
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SpecialFiles, AFileSizeLimitIsADiskFullError) {
  Folder folder;
  { std::ofstream(folder.path() / "OLD.INP", std::ios::binary) << "old"; }
  FileSystem files(folder.path(), folder.path());
  EXPECT_EQ(codeUnderAFileSizeLimitOfZero([&] { files.writeFileAtomically("C:\\OLD.INP", "new design"); }),
            core::errc::diskFull);
  EXPECT_EQ(testsupport::fileBytes(folder.path() / "OLD.INP"), "old");
  EXPECT_EQ(codeUnderAFileSizeLimitOfZero([&] { FilePrinter(folder.path() / "LOBECAD.PRN").printLine("x"); }),
            core::errc::diskFull);
  // Nothing left behind but the old file and the printer file it created empty.
  for (const auto& e : fs::directory_iterator(folder.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "OLD.INP" || name == "LOBECAD.PRN") << name;
  }
}

TEST(SpecialFiles, ANewFileIsNeverWrittenOverAnExistingOne) {
  Folder folder;
  { std::ofstream(folder.path() / "rescue1.inp", std::ios::binary) << "mine"; }
  FileSystem files(folder.path(), folder.path());
  EXPECT_FALSE(files.createFileAtomically("C:\\RESCUE1.INP", "design"));
  EXPECT_EQ(testsupport::fileBytes(folder.path() / "rescue1.inp"), "mine");
  EXPECT_TRUE(files.createFileAtomically("C:\\RESCUE2.INP", "design"));
  EXPECT_EQ(testsupport::fileBytes(folder.path() / "RESCUE2.INP"), "design");
  EXPECT_FALSE(files.createFileAtomically("C:\\RESCUE2.INP", "other"));
  EXPECT_EQ(testsupport::fileBytes(folder.path() / "RESCUE2.INP"), "design");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 2) << "no temporary file left";
}

}  // namespace
}  // namespace lobecad::platform
