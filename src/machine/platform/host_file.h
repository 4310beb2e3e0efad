#pragma once
// The host's files as both fronts use them: a whole file read without ever
// waiting on a pipe nobody writes, files written whole or not at all, and
// temporary folders that go away. Failures raise HostFileError with the step
// that failed and the host's errno; each front turns that into its own codes
// and messages.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lobecad::platform {

enum class HostStep {
  open,             // the file could not be opened (errno)
  isDirectory,      // the name is a folder
  notRegular,       // a pipe, socket or device where a file was wanted
  tooLarge,         // past the reader's limit
  read,             // reading failed (errno)
  createTemporary,  // the temporary file beside the target (errno)
  write,            // writing the bytes (errno)
  flush,            // fsync (errno)
  close,            // close (errno)
  replace,          // the rename or link into place (errno)
  exists,           // a no-replace write found the name taken
  makeFolder,       // a temporary folder (errno)
};

class HostFileError : public std::runtime_error {
 public:
  HostFileError(HostStep step, int errnoValue, const std::filesystem::path& path, const std::string& message);
  HostStep step() const noexcept { return step_; }
  int errnoValue() const noexcept { return errno_; }
  const std::filesystem::path& path() const noexcept { return path_; }

 private:
  HostStep step_;
  int errno_;
  std::filesystem::path path_;
};

// Whether a pipe, socket or device is read to its end: only where the user
// named one on purpose; otherwise it is refused at once (HostStep::notRegular).
enum class NonRegular { refuse, read };

// The whole of a file, at most limitBytes.
std::string readWholeFile(const std::filesystem::path& path, std::size_t limitBytes,
                          NonRegular nonRegular = NonRegular::refuse);

// The descriptor that /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N or
// /proc/self/fd/N names: what a shell's redirection or process substitution
// hands over, to be used as it is.
std::optional<int> namedDescriptor(std::string_view path);

enum class Replace { yes, no };

// Writes bytes into a temporary file beside target, flushes it and puts it in
// the target's place; the folder is flushed too. Replace::yes writes over an
// existing file and keeps its mode, and its owner where the user may set it;
// Replace::no never replaces a name that exists or appears meanwhile
// (HostStep::exists). A failure or a stop by SIGINT, SIGTERM or SIGHUP (once
// removeTemporariesOnSignals is in place) leaves no temporary file. Stale
// temporary files of writers that are gone go first.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, Replace replace);

// The one naming rule of temporary files, ".lobecad-<pid>-<n>.tmp": the ones
// in folder whose writer is gone (killed between writing and renaming) are
// removed; a live writer's are left.
void removeStaleTemporaries(const std::filesystem::path& folder);

// From now on SIGINT, SIGTERM and SIGHUP that come while a temporary file is
// being written, and would end the process, remove it first, then end the
// process as the signal would have; a signal that is ignored or has a handler
// of its own keeps it, and at other times nothing changes.
void removeTemporariesOnSignals();

// A fresh folder under $TMPDIR (or /tmp) for this process alone, removed with
// everything in it when the object goes, also where the owner's rights were
// taken away inside it.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "lobecad");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace lobecad::platform
