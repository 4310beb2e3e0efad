/*
 * Reads whole files, replaces or creates files in one step, and makes temporary folders, reporting
 * failures as HostFileError with the failed step and errno. A write goes to a temporary file in
 * the target's folder, is flushed and closed, and only then renamed to the target. TemporaryFile
 * removes the unfinished file on failure, while the slots in livePaths and liveState let the
 * signal handler do so when a stop signal ends the process. Handlers are installed only for writes
 * begun after removeTemporariesOnSignals. Files left behind by dead processes are cleared at the
 * start of the next write to that folder.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>

namespace lobecad::platform {

namespace fs = std::filesystem;

HostFileError::HostFileError(HostStep step, int errnoValue, const fs::path& path, const std::string& message)
    : std::runtime_error(message), step_(step), errno_(errnoValue), path_(path) {}

namespace {

[[noreturn]] void fail(HostStep step, int errnoValue, const fs::path& path) {
  throw HostFileError(step, errnoValue, path, path.string() + ": " + std::strerror(errnoValue));
}

// Owns a descriptor, so that every throw in readWholeFile closes the file. A negative number, from
// a failed open, is held but not closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// An empty text is refused, and so is a sign, which from_chars would otherwise accept as a minus.
bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- temporary files: one rule for every writer ----

constexpr std::string_view tempPrefix = ".lobecad-";
constexpr std::string_view tempSuffix = ".tmp";

// The writer's process id in ".lobecad-<pid>-<n>.tmp"; 0 for any other name.
pid_t temporaryWriter(std::string_view name) {
  if (!name.starts_with(tempPrefix) || !name.ends_with(tempSuffix)) return 0;
  name.remove_prefix(tempPrefix.size());
  name.remove_suffix(tempSuffix.size());
  const std::size_t dash = name.find('-');
  // The dash position equals the number of pid digits, and nine digits fit a 32-bit pid_t.
  // ".lobecad-4312-7.tmp" is cut to "4312-7", the dash is at 4, and the result is 4312.
  if (dash == std::string_view::npos || dash > 9) return 0;
  if (!allDigits(name.substr(0, dash)) || !allDigits(name.substr(dash + 1))) return 0;
  pid_t pid = 0;
  std::from_chars(name.data(), name.data() + dash, pid);
  return pid;
}

// The temporary files being written, for a signal handler to remove: a slot
// is claimed (1), filled, then live (2); the handler touches live slots only.
constexpr int liveSlots = 8;
// Fixed storage, because a signal handler must not allocate memory or read a string that another
// thread may be changing.
char livePaths[liveSlots][PATH_MAX];
std::atomic<int> liveState[liveSlots];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");

// Gives -1 when the path is too long or all eight slots are in use; the file is then written all
// the same, but a signal leaves it behind.
int claimSlot(const fs::path& path) {
  const std::string& text = path.native();
  if (text.size() >= PATH_MAX) return -1;
  for (int i = 0; i < liveSlots; ++i) {
    int expected = 0;
    // The exchange succeeds for one thread only, so two writers never fill the same slot.
    if (liveState[i].compare_exchange_strong(expected, 1)) {
      std::memcpy(livePaths[i], text.c_str(), text.size() + 1);
      // Stored after the copy: the handler must not see state 2 while the path is half written.
      liveState[i].store(2);
      return i;
    }
  }
  return -1;
}

void releaseSlot(int slot) {
  if (slot >= 0) liveState[slot].store(0);
}

// Uses only calls that are allowed in a signal handler. After removing the files it restores the
// default action and raises the signal again, so that the parent process sees a death by that
// signal and not an ordinary exit.
extern "C" void removeTemporariesAndDie(int sig) {
  for (int i = 0; i < liveSlots; ++i)
    if (liveState[i].load() == 2) ::unlink(livePaths[i]);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  // A signal is blocked while its own handler runs; without unblocking it, the raise below would
  // stay pending until the handler returned.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
}

// While a temporary file exists, the stop signals remove it first (when the
// front asked for that); the handlers of before come back afterwards.
std::atomic<bool> guardWrites{false};
constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

class StopGuard {
 public:
  // The flag is read once and kept: if it were turned on during a write, the destructor would
  // otherwise restore handlers that were never saved.
  StopGuard() : active_(guardWrites.load()) {
    if (!active_) return;
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(stopSignals); ++i) {
      ::sigaction(stopSignals[i], nullptr, &previous_[i]);
      // Only where the signal would end the process as it is: an ignored one
      // (nohup) stays ignored, and a handler of the program's own keeps it.
      const bool byDefault = (previous_[i].sa_flags & SA_SIGINFO) == 0 && previous_[i].sa_handler == SIG_DFL;
      if (byDefault) ::sigaction(stopSignals[i], &action, nullptr);
    }
  }
  ~StopGuard() {
    if (!active_) return;
    for (std::size_t i = 0; i < std::size(stopSignals); ++i) ::sigaction(stopSignals[i], &previous_[i], nullptr);
  }
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

 private:
  bool active_;
  struct sigaction previous_[std::size(stopSignals)]{};
};

// An open temporary file beside the target: closed and removed on every
// failure, and known to the signal handler while it exists.
class TemporaryFile {
 public:
  // A constructor that throws gets no destructor call, so each failed attempt gives back its slot
  // by hand before the error is raised.
  TemporaryFile(const fs::path& folder, const fs::path& target) {
    // Shared by all threads, so writers in one process get different names; the pid separates
    // processes.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = folder / (std::string(tempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                        std::string(tempSuffix));
      // Known before it exists: a signal between the open and the claim would leave it.
      slot_ = claimSlot(path_);
      // O_EXCL makes the open fail on an existing name, even a link, so no foreign file is ever
      // written to.
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      const int e = errno;
      releaseSlot(slot_);
      slot_ = -1;
      // A name already taken, perhaps left by an earlier process with the same pid, only leads to
      // the next number.
      if (e != EEXIST) fail(HostStep::createTemporary, e, target);
    }
    fail(HostStep::createTemporary, EEXIST, target);
  }
  // The file is removed before its slot is released, so a signal between the two steps still finds
  // it listed.
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
    releaseSlot(slot_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }
  int close() {
    const int rc = ::close(fd_);
    // Cleared even when close fails: the number may already belong to another file, and the
    // destructor must not close it again.
    fd_ = -1;
    return rc;
  }
  // Renamed into place: nothing is left to remove.
  void renamed() {
    kept_ = true;
    releaseSlot(slot_);
    slot_ = -1;
  }

 private:
  // Declared first, so the handlers are in place before the file is created and are put back only
  // after the destructor has removed it.
  StopGuard guard_;
  fs::path path_;
  int fd_ = -1;
  int slot_ = -1;
  bool kept_ = false;
};

// A write may take only part of the bytes: if 4096 of 10000 are accepted, the next round starts
// with the remaining 5904. A result of 0 is treated as an I/O error, since retrying it could loop
// for ever.
void writeAll(int fd, std::string_view bytes, const fs::path& target) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(HostStep::write, n < 0 ? errno : EIO, target);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reports no failure, because by now the new file is already in place under its name.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// A file system without the no-replace rename gets a hard link, which refuses
// an existing name just the same.
int renameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two errors mean that the kernel or file system lacks the operation. Any other, EEXIST
  // above all, is the real answer and reaches the caller through errno.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // The link gives the finished file its second name in one step; the temporary name is dropped
  // only after that.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

// A bare file name has no parent part, and an empty path could not be opened as a folder.
fs::path folderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

}  // namespace

std::string readWholeFile(const fs::path& path, std::size_t limitBytes, NonRegular nonRegular) {
  // Without blocking: opening a named pipe waits for a writer that may never come.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) fail(HostStep::open, errno, path);
  struct stat st {};
  // Asks about the open descriptor, not the path, so the checks hold for the very file that is
  // read below.
  if (::fstat(fd.get(), &st) != 0) fail(HostStep::read, errno, path);
  if (S_ISDIR(st.st_mode)) throw HostFileError(HostStep::isDirectory, EISDIR, path, path.string() + ": is a folder");
  if (!S_ISREG(st.st_mode)) {
    if (nonRegular == NonRegular::refuse)
      throw HostFileError(HostStep::notRegular, 0, path, path.string() + ": not a regular file");
    // Asked for: the pipe or device is read as it comes.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    // Blocking is switched back on, because otherwise a pipe whose writer is slow would fail with
    // EAGAIN instead of waiting.
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) fail(HostStep::read, errno, path);
  } else if (static_cast<std::uintmax_t>(st.st_size) > limitBytes) {
    throw HostFileError(HostStep::tooLarge, EFBIG, path, path.string() + ": too large");
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(HostStep::read, errno, path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked again while reading: a pipe has no size to test beforehand, and a regular file may
    // grow. A file of exactly limitBytes is accepted.
    if (bytes.size() > limitBytes) throw HostFileError(HostStep::tooLarge, EFBIG, path, path.string() + ": too large");
  }
  return bytes;
}

// Recognises the path names that stand for an open descriptor: "/dev/fd/3" gives 3, while
// "/dev/fd/" and "/dev/fd/3x" give nothing.
std::optional<int> namedDescriptor(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (!path.starts_with(folder)) continue;
    const std::string_view digits = path.substr(folder.size());
    int fd = -1;
    // Six digits always fit an int, so the conversion below cannot overflow.
    if (!allDigits(digits) || digits.size() > 6) return std::nullopt;
    std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    return fd;
  }
  return std::nullopt;
}

void removeStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t writer = temporaryWriter(it->path().filename().string());
    // Signal 0 only tests whether the process exists. ESRCH alone proves that it is gone; EPERM
    // means it runs under another user. Pid 0 must be skipped first, as kill would take it for the
    // caller's own process group.
    if (writer <= 0 || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    // lstat sees a link as a link, so only plain files are removed.
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
  }
}

void writeFileAtomically(const fs::path& target, std::string_view bytes, Replace replace) {
  const fs::path folder = folderOf(target);
  removeStaleTemporaries(folder);
  struct stat old {};
  // Only an existing regular file passes on its owner and mode; otherwise the new file keeps those
  // it was created with.
  const bool replacing = replace == Replace::yes && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  TemporaryFile temporary(folder, target);
  if (replacing) {
    // The owner first: a change of owner may clear the set-id bits the mode restores.
    if (::fchown(temporary.fd(), old.st_uid, old.st_gid) != 0) (void)!::fchown(temporary.fd(), -1, old.st_gid);
    ::fchmod(temporary.fd(), old.st_mode & 07777);
  }
  writeAll(temporary.fd(), bytes, target);
  // Flushed before the rename: after a crash the target's name could otherwise stand for a file
  // whose contents never reached the disk.
  if (::fsync(temporary.fd()) != 0) fail(HostStep::flush, errno, target);
  // Closed explicitly, because close can still report a failed write and the destructor would
  // ignore it.
  if (temporary.close() != 0) fail(HostStep::close, errno, target);
  if (replace == Replace::yes) {
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) fail(HostStep::replace, errno, target);
    temporary.renamed();
  } else if (renameNoReplace(temporary.path(), target) != 0) {
    // A taken name gets a step of its own, so that callers can tell it from a real failure.
    if (errno == EEXIST) throw HostFileError(HostStep::exists, EEXIST, target, target.string() + ": exists already");
    fail(HostStep::replace, errno, target);
  } else {
    temporary.renamed();
  }
  // The rename itself lasts only once the folder is on disk too.
  syncFolder(folder);
}

// Takes effect for writes that start afterwards; one already under way keeps the choice it began
// with.
void removeTemporariesOnSignals() { guardWrites.store(true); }

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  const char* fromEnvironment = std::getenv("TMPDIR");
  const bool named = fromEnvironment != nullptr && *fromEnvironment != '\0';
  const fs::path base = named ? fs::path(fromEnvironment) : fs::path("/tmp");
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
  // holds the folder's real name afterwards.
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    // Saved first, since building the message may change errno.
    const int e = errno;
    throw HostFileError(
        HostStep::makeFolder, e, base,
        "cannot make a temporary folder in " + base.string() + (named ? " (TMPDIR)" : "") + ": " + std::strerror(e));
  }
  std::error_code ec;
  path_ = fs::canonical(pattern, ec);
  if (ec) path_ = pattern;
}

// Errors go to error codes, so nothing is thrown while the folder is cleaned up. A folder without
// owner rights could not be emptied, so the rights are added before the removal.
TemporaryFolder::~TemporaryFolder() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code ignored;
    // Each folder gets its rights before the walk steps into it. Links are left alone, because
    // changing their permissions would reach the file they point to, perhaps outside this folder.
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ec);
}

}  // namespace lobecad::platform
