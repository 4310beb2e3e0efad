#pragma once
// A reader of the kitty graphics commands the program writes: the keys of each
// command, and the picture that the transmitted chunks carry.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

namespace lobecad::terminal {

struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;
};

// Every ESC _ G ... ESC \ in `s`, in order.
inline std::vector<KittyCommand> kittyCommands(const std::string& s) {
  std::vector<KittyCommand> out;
  for (std::size_t at = s.find("\x1b_G"); at != std::string::npos; at = s.find("\x1b_G", at)) {
    std::size_t end = s.find("\x1b\\", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a command without its end at " << at;
      break;
    }
    std::string body = s.substr(at + 3, end - at - 3);
    KittyCommand c;
    std::size_t semicolon = body.find(';');
    std::string keys = body.substr(0, semicolon);
    if (semicolon != std::string::npos) c.payload = body.substr(semicolon + 1);
    for (std::size_t k = 0; k <= keys.size();) {
      std::size_t comma = keys.find(',', k);
      if (comma == std::string::npos) comma = keys.size();
      std::string pair = keys.substr(k, comma - k);
      std::size_t eq = pair.find('=');
      if (eq != std::string::npos) c.keys[pair.substr(0, eq)] = pair.substr(eq + 1);
      k = comma + 1;
    }
    out.push_back(c);
    at = end + 2;
  }
  return out;
}

inline std::vector<unsigned char> fromBase64(const std::string& s) {
  std::vector<unsigned char> out;
  unsigned v = 0;
  int bits = 0;
  for (char c : s) {
    int d = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (c == '=') break;
    EXPECT_GE(d, 0) << "not base64: " << static_cast<int>(c);
    if (d < 0) continue;
    v = (v << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>((v >> bits) & 0xff));
    }
  }
  return out;
}

struct KittyPicture {
  std::map<std::string, std::string> keys;  // of the first chunk
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  int chunks = 0;
};

// The picture of the transmission that starts at commands[first]: its chunks
// checked as the protocol asks (keys on the first only, m=1 on all but the
// last, whole base64 quads before the last), then inflated.
inline KittyPicture kittyPicture(const std::vector<KittyCommand>& commands, std::size_t first = 0) {
  KittyPicture p;
  std::string payload;
  for (std::size_t i = first; i < commands.size(); ++i) {
    const KittyCommand& c = commands[i];
    if (i == first) {
      p.keys = c.keys;
    } else {
      EXPECT_EQ(c.keys.size(), 1u) << "chunk " << p.chunks << " carries only m";
    }
    EXPECT_LE(c.payload.size(), 4096u);
    payload += c.payload;
    ++p.chunks;
    if (c.keys.count("m") == 0 || c.keys.at("m") == "0") break;
    EXPECT_EQ(c.keys.at("m"), "1");
    EXPECT_EQ(c.payload.size() % 4, 0u);
  }
  EXPECT_EQ(p.keys["f"], "24");
  EXPECT_EQ(p.keys["o"], "z");
  p.width = std::stoi(p.keys["s"]);
  p.height = std::stoi(p.keys["v"]);
  std::vector<unsigned char> packed = fromBase64(payload);
  uLongf size = static_cast<uLongf>(p.width) * p.height * 3;
  p.rgb.assign(size, 0);
  EXPECT_EQ(uncompress(p.rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(size, static_cast<uLongf>(p.width) * p.height * 3);
  return p;
}

}  // namespace lobecad::terminal
