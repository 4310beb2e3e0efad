#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/command_error.h"
#include "core/runtime_error.h"
#include "platform/file_system.h"
#include "platform/host_file.h"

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

// The name a chain of symbolic links ends at (the name itself when it is not
// one), which may not exist yet: a file is replaced there, so that the link
// stays a link.
std::string linkTarget(const std::string& path) {
  std::filesystem::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(p.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return p.string();
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) systemFailure(path, ec.value());
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  systemFailure(path, ELOOP);
}

// A device, a pipe or a socket (/dev/null, a shell's >(...)) that already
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

// /dev/stdout, /dev/fd/N and the like name a descriptor this process holds:
// written as they are, whatever they lead to (a socket cannot be opened
// again by name), and a closed one is an error, not a name to put a file at.
void checkDescriptor(const std::string& path, int fd) {
  if (::fcntl(fd, F_GETFL) < 0) {
    const std::string which = fd == 1   ? "standard output"
                              : fd == 2 ? "standard error"
                                        : "descriptor " + std::to_string(fd);
    throw CommandError(ExitCode::system, path, which + " is closed", core::errc::deviceIoError);
  }
}

void writeDescriptor(const std::string& path, int fd, std::string_view bytes) {
  checkDescriptor(path, fd);
  if (!writeAll(fd, bytes)) systemFailure(path, errno ? errno : EIO);
}

}  // namespace

void failOnStandardOutput(int errnoValue) { systemFailure("standard output", errnoValue ? errnoValue : EIO); }

void checkOutputTarget(const OutputTarget& target) {
  if (target.toStandardOutput()) return;
  if (const auto fd = platform::namedDescriptor(target.path)) return checkDescriptor(target.path, *fd);
  const std::string file = linkTarget(target.path);
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw CommandError(ExitCode::usage, target.path, "is a folder");
    if (!S_ISREG(info.st_mode)) return;
    if (!target.force) refuseExisting(target.path);
  }
  // The temporary file goes beside the target: a folder that is missing or
  // shut is found now, not when a long optimization has ended.
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) systemFailure(target.path, errno);
  if (!S_ISDIR(folderInfo.st_mode)) systemFailure(target.path, ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) systemFailure(target.path, errno);
  // What earlier runs left when they were killed goes before this one writes.
  platform::removeStaleTemporaries(folder);
}

void writeOutput(const OutputTarget& target, std::string_view bytes, std::ostream& standardOutput) {
  if (target.toStandardOutput()) {
    errno = 0;
    standardOutput.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    standardOutput.flush();
    if (!standardOutput) failOnStandardOutput(errno);
    return;
  }
  if (const auto fd = platform::namedDescriptor(target.path)) {
    // What went to standard output by way of the stream goes first.
    standardOutput.flush();
    return writeDescriptor(target.path, *fd, bytes);
  }
  checkOutputTarget(target);
  const std::string file = linkTarget(target.path);
  if (isSpecialFile(file)) return writeSpecialFile(file, bytes);
  try {
    // Without force the rename itself refuses a file that appeared meanwhile.
    platform::writeFileAtomically(file, bytes, target.force ? platform::Replace::yes : platform::Replace::no);
  } catch (const platform::HostFileError& e) {
    if (e.step() == platform::HostStep::exists) refuseExisting(target.path);
    systemFailure(target.path, e.errnoValue());
  }
}

}  // namespace lobecad::cli
