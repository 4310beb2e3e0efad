/*
 * Splits the bytes into items with one cursor that only moves forward: next takes an item and the
 * comma or line end after it. The reader keeps a view, not a copy, so the bytes must outlive it.
 */
#include "formats/text_items.h"

namespace lobecad::formats {

namespace {
constexpr char endOfData = 0x1A;
}

ItemReader::ItemReader(std::string_view bytes) : data_(bytes) {
  // Only the end of the view moves, so position still counts from the caller's first byte.
  if (const auto cut = data_.find(endOfData); cut != std::string_view::npos) data_ = data_.substr(0, cut);
}

// The caller must have checked that pos_ is inside the data.
bool ItemReader::atLineEnd() const { return data_[pos_] == '\r' || data_[pos_] == '\n'; }

// Takes CR LF as one end; LF CR would be two, with an empty item between them.
void ItemReader::skipLineEnd() {
  if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
}

std::optional<std::string> ItemReader::next() {
  // Blanks alone still give an empty item, which is why callers use atEnd to see whether anything
  // is left.
  if (pos_ >= data_.size()) return std::nullopt;
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
  std::string item;
  if (pos_ < data_.size() && data_[pos_] == '"') {
    ++pos_;
    while (pos_ < data_.size() && data_[pos_] != '"' && !atLineEnd()) item += data_[pos_++];
    if (pos_ < data_.size() && data_[pos_] == '"') ++pos_;
    // Anything between the closing quote and the end of the item is dropped.
    while (pos_ < data_.size() && data_[pos_] != ',' && !atLineEnd()) ++pos_;
  } else {
    while (pos_ < data_.size() && data_[pos_] != ',' && !atLineEnd()) item += data_[pos_++];
  }
  if (pos_ < data_.size()) {
    if (data_[pos_] == ',')
      ++pos_;
    else
      skipLineEnd();
  }
  return item;
}

bool ItemReader::atEnd() const {
  for (std::size_t i = pos_; i < data_.size(); ++i)
    if (data_[i] != ' ' && data_[i] != '\r' && data_[i] != '\n') return false;
  return true;
}

}  // namespace lobecad::formats
