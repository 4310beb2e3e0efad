/*
 * Turns a one-bit picture into the escape text that shows it. Each pixel becomes three RGB bytes,
 * zlib packs them, and the result is written in base64 and cut into chunks, each wrapped as its
 * own command. Showing, deleting and querying share that wrapper and one image id, so a delete
 * reaches the picture shown before. Nothing is sent from here: the caller gets a string to write.
 */
#include "terminal/kitty.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace lobecad::terminal {

namespace {

// The protocol limits a chunk's payload to 4096 bytes of base64.
constexpr std::size_t chunkSize = 4096;

std::string base64(const std::vector<unsigned char>& data) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  // Three bytes make four digits, and a short last group is padded with '='. The single byte 0xFF
  // gives v = 0xFF0000, digits 63 and 48, so "/w==".
  for (std::size_t i = 0; i < data.size(); i += 3) {
    unsigned v = static_cast<unsigned>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned>(data[i + 1]) << 8;
    if (i + 2 < data.size()) v |= data[i + 2];
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
    out += i + 2 < data.size() ? digits[v & 63] : '=';
  }
  return out;
}

std::vector<unsigned char> compressed(const std::vector<unsigned char>& raw) {
  // The bound is the worst case, so the output always has room. compress2 then overwrites size
  // with the length really used, to which the vector is cut.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
    throw std::runtime_error("the picture could not be compressed");
  out.resize(size);
  return out;
}

std::string command(const std::string& keys, std::string_view payload) {
  return "\x1b_G" + keys + (payload.empty() ? "" : ";" + std::string(payload)) + "\x1b\\";
}

}  // namespace

std::string encodeKitty(const Bitmap& picture, const KittyPlacement& placement) {
  // Starts all black. The loop below relies on bits holding no more than width x height entries,
  // or it would write past the end.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(picture.width) * picture.height * 3, 0);
  for (std::size_t i = 0; i < picture.bits.size(); ++i)
    if (picture.bits[i]) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = 255;
  const std::string payload = base64(compressed(rgb));

  std::string keys = "a=T,f=24,o=z,s=" + std::to_string(picture.width) + ",v=" + std::to_string(picture.height) +
                     ",i=" + std::to_string(kittyImageId) + ",q=2";
  if (placement.columns > 0) keys += ",c=" + std::to_string(placement.columns);
  if (placement.rows > 0) keys += ",r=" + std::to_string(placement.rows);
  if (!placement.moveCursor) keys += ",C=1";
  std::string out;
  // A chunk size divisible by four never splits a base64 group. A payload of 10000 goes out as
  // 4096, 4096 and 1808 characters, marked m=1, m=1, m=0.
  for (std::size_t at = 0; at == 0 || at < payload.size(); at += chunkSize) {
    const bool last = at + chunkSize >= payload.size();
    // Only the first chunk carries the keys; the others say whether more follow.
    out += command((at == 0 ? keys + "," : std::string()) + (last ? "m=0" : "m=1"),
                   std::string_view(payload).substr(at, chunkSize));
  }
  return out;
}

std::string kittyDelete() { return command("a=d,d=I,i=" + std::to_string(kittyImageId) + ",q=2", ""); }

// A one-pixel picture that is only checked, never kept.
std::string kittyQuery() { return command("i=" + std::to_string(kittyImageId) + ",s=1,v=1,a=q,t=d,f=24", "AAAA"); }

}  // namespace lobecad::terminal
