#include "platform/file_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/runtime_error.h"
#include "platform/file_system.h"

namespace lobecad::platform {

namespace {

constexpr int siteOpen = 280;
constexpr int siteWrite = 281;

[[noreturn]] void raise(int errnoValue, int site, const std::filesystem::path& file) {
  int code = fileErrorCode(errnoValue, FileOperation::write);
  if (code != core::errc::permissionDenied && code != core::errc::diskFull) code = core::errc::deviceFault;
  throw core::RuntimeError(code, site, file.string() + ": " + std::strerror(errnoValue));
}

// The printer file is something other than a file to append to.
[[noreturn]] void unavailable(int site, const std::filesystem::path& file, const char* why) {
  throw core::RuntimeError(core::errc::deviceUnavailable, site, file.string() + ": " + why);
}

}  // namespace

// Opened for each line, so that every printed line is in the file at once and
// nothing is held open between reports.
void FilePrinter::printLine(std::string_view line) {
  // Without blocking: a named pipe would wait for a reader that may never come.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    const int e = errno;
    if (e == ENXIO) unavailable(siteOpen, file_, "a pipe that nobody reads");
    raise(e, siteOpen, file_);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    unavailable(siteOpen, file_, "not a regular file");
  }
  std::string bytes(line);
  bytes += "\r\n";
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      raise(e, siteWrite, file_);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) raise(errno, siteWrite, file_);
}

}  // namespace lobecad::platform
