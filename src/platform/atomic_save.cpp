#include "platform/atomic_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

#include "core/runtime_error.h"
#include "platform/file_errors.h"

namespace lobecad::platform {

namespace fs = std::filesystem;
using core::RuntimeError;

namespace {

constexpr int siteTargetIsDirectory = 239;
constexpr int siteTargetReadOnly = 240;
constexpr int siteCreateTemp = 241;
constexpr int siteWrite = 242;
constexpr int siteFlush = 243;
constexpr int siteClose = 244;
constexpr int siteRename = 245;

constexpr std::string_view tempPrefix = ".lobecad-";
constexpr std::string_view tempSuffix = ".tmp";

// The writer's process id in a temporary file's name ".lobecad-<pid>-<n>.tmp";
// 0 for any other name.
pid_t tempFileWriter(std::string_view name) {
  if (!name.starts_with(tempPrefix) || !name.ends_with(tempSuffix)) return 0;
  name.remove_prefix(tempPrefix.size());
  name.remove_suffix(tempSuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
  const auto digitsOnly = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digitsOnly(name.substr(0, dash)) || !digitsOnly(name.substr(dash + 1)) || dash > 9) return 0;
  pid_t pid = 0;
  std::from_chars(name.data(), name.data() + dash, pid);
  return pid;
}

// A save killed between writing its temporary file and the rename leaves the
// file behind; the next save in that folder removes the ones whose writer is
// gone. A live writer's file, or one this process may not signal, is left.
void removeStaleTempFiles(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t writer = tempFileWriter(it->path().filename().string());
    if (writer <= 0 || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
  }
}

// Keeps the descriptor closed and the temporary file gone on every failure.
class TempFile {
 public:
  TempFile(const fs::path& dir, const fs::path& target) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = dir / (std::string(tempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                     std::string(tempSuffix));
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) break;
      if (errno != EEXIST) raiseErrno(errno, FileOperation::write, siteCreateTemp, target);
    }
    if (fd_ < 0) raiseErrno(EEXIST, FileOperation::write, siteCreateTemp, target);
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void commit() { committed_ = true; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool committed_ = false;
};

// The whole of `bytes` into the temporary file, on disk and closed.
void writeAndFlush(TempFile& temp, std::string_view bytes, const fs::path& target) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(temp.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseErrno(errno, FileOperation::write, siteWrite, target);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(temp.fd()) != 0) raiseErrno(errno, FileOperation::write, siteFlush, target);
  if (temp.close() != 0) raiseErrno(errno, FileOperation::write, siteClose, target);
}

void syncDirectory(const fs::path& dir) {
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

void replaceFileAtomically(const fs::path& dir, const fs::path& target, std::string_view bytes) {
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) throw RuntimeError(core::errc::pathFileAccess, siteTargetIsDirectory, target.string());
    // Writing in place would have been refused, so the rename must not slip past it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) raiseErrno(errno, FileOperation::write, siteTargetReadOnly, target);
  }

  removeStaleTempFiles(dir);
  TempFile temp(dir, target);
  if (replacing) ::fchmod(temp.fd(), old.st_mode & 07777);
  writeAndFlush(temp, bytes, target);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) raiseErrno(errno, FileOperation::write, siteRename, target);
  temp.commit();
  // The rename itself lasts only once the folder is on disk too.
  syncDirectory(dir);
}

bool createFileAtomically(const fs::path& dir, const fs::path& target, std::string_view bytes) {
  removeStaleTempFiles(dir);
  TempFile temp(dir, target);
  writeAndFlush(temp, bytes, target);
  // A link, unlike a rename, never replaces what another writer put there meanwhile.
  if (::link(temp.path().c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    raiseErrno(errno, FileOperation::write, siteRename, target);
  }
  syncDirectory(dir);
  return true;
}

}  // namespace lobecad::platform
