#pragma once
// The item rule of the old interpreter's file input, shared by the design file
// and the screen configuration: leading blanks are skipped; an item ends at a
// comma or a line end (CR LF, LF or CR); a double quote at its start delimits
// it. A Ctrl-Z byte marks the end of the data, as on the old disks.
#include <optional>
#include <string>
#include <string_view>

namespace lobecad::formats {

class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes);

  // The next item, or nothing when the data has ended before it.
  std::optional<std::string> next();
  // True when nothing but blanks and line ends is left.
  bool atEnd() const;
  // Where the next item is looked for, as an offset into the bytes.
  std::size_t position() const { return pos_; }

 private:
  bool atLineEnd() const;
  void skipLineEnd();

  std::string_view data_;
  std::size_t pos_ = 0;
};

}  // namespace lobecad::formats
