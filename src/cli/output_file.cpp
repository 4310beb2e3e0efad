#include "cli/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "cli/command_error.h"
#include "platform/file_system.h"

namespace lobecad::cli {

namespace {

[[noreturn]] void systemFailure(const std::string& where, int errnoValue) {
  throw CommandError(ExitCode::system, where, std::strerror(errnoValue),
                     platform::fileErrorCode(errnoValue, platform::FileOperation::write));
}

[[noreturn]] void refuseExisting(const std::string& where) {
  throw CommandError(ExitCode::usage, where, "exists already; --force writes over it");
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string temporaryName(const std::filesystem::path& target) {
  static std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  return (dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                 std::to_string(random() % 1000000) + ".tmp"))
      .string();
}

// A file system without the no-replace rename gets a hard link, which refuses
// an existing name just the same.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

// A device or a pipe (/dev/null, /dev/stdout, a shell's >(...)) that already
// exists: the output goes into it. Renaming a file over it would put a plain
// file in the place of /dev/null.
bool isSpecialFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void writeSpecialFile(const std::string& path, std::string_view bytes) {
  // Without a reader a pipe would keep the open waiting for ever.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO) throw CommandError(ExitCode::system, path, "a pipe that no program reads");
  if (fd < 0) systemFailure(path, errno);
  const int flags = ::fcntl(fd, F_GETFL);
  const bool written = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAll(fd, bytes);
  const int e = written ? 0 : (errno ? errno : EIO);
  if (::close(fd) != 0 && written) systemFailure(path, errno);
  if (!written) systemFailure(path, e);
}

}  // namespace

void checkOutputTarget(const OutputTarget& target) {
  if (target.toStandardOutput()) return;
  struct stat info {};
  if (::stat(target.path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw CommandError(ExitCode::usage, target.path, "is a folder");
    if (!S_ISREG(info.st_mode)) return;
    if (!target.force) refuseExisting(target.path);
  }
  // The temporary file goes beside the target: a folder that is missing or
  // shut is found now, not when a long optimization has ended.
  const std::filesystem::path parent = std::filesystem::path(target.path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) systemFailure(target.path, errno);
  if (!S_ISDIR(folderInfo.st_mode)) systemFailure(target.path, ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) systemFailure(target.path, errno);
}

void writeOutput(const OutputTarget& target, std::string_view bytes, std::ostream& standardOutput) {
  if (target.toStandardOutput()) {
    standardOutput.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    standardOutput.flush();
    if (!standardOutput) systemFailure("standard output", EIO);
    return;
  }
  checkOutputTarget(target);
  if (isSpecialFile(target.path)) return writeSpecialFile(target.path, bytes);
  const std::string temporary = temporaryName(target.path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) systemFailure(target.path, errno);
  const auto fail = [&](int errnoValue) {
    ::close(fd);
    ::unlink(temporary.c_str());
    systemFailure(target.path, errnoValue);
  };
  if (!writeAll(fd, bytes)) fail(errno ? errno : EIO);
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temporary.c_str());
    systemFailure(target.path, e);
  }
  // Without force the rename itself refuses a file that appeared meanwhile.
  const int renamed = target.force ? ::rename(temporary.c_str(), target.path.c_str())
                                   : renameNoReplace(temporary, target.path);
  if (renamed != 0) {
    const int e = errno;
    ::unlink(temporary.c_str());
    if (e == EEXIST) refuseExisting(target.path);
    systemFailure(target.path, e);
  }
}

}  // namespace lobecad::cli
