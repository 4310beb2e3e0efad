/*
 * Repeats write() from the first unsent byte until none is left or a call fails.
 */
#include "terminal/whole_write.h"

#include <unistd.h>

#include <cerrno>

namespace lobecad::terminal {

bool writeWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero also counts as failure, since retrying it could loop forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace lobecad::terminal
