#pragma once
// Bytes to a terminal or a file descriptor, written whole also when a signal
// interrupts the write: a picture cut short would leave the terminal reading
// everything after it as picture data.
#include <string>

namespace lobecad::terminal {

// Writes the bytes to the file descriptor, whole; false when it could not.
bool writeWhole(int fd, const std::string& bytes);

}  // namespace lobecad::terminal
