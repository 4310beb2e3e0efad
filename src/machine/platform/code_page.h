#pragma once
// Code page 437, the character set of the screen model, shown as Unicode.
#include <optional>
#include <string>
#include <string_view>

namespace lobecad::platform {

char32_t cp437ToUnicode(unsigned char c);
std::string cp437ToUtf8(std::string_view bytes);
// The code from 128 to 255 whose character is u, if one is.
std::optional<unsigned char> cp437HighCode(char32_t u);
// UTF-8 text (a host file name) in code page 437: each character as its code
// where it has one, otherwise, like each byte that is not UTF-8, standIn.
// ASCII stays as it is; control characters stay controls.
std::string utf8ToCp437(std::string_view utf8, char standIn = '?');
// UTF-8 text as code points, each byte that is not UTF-8 as standIn.
std::u32string utf8ToUnicode(std::string_view utf8, char32_t standIn = U'?');
// One code point of the Basic Multilingual Plane as UTF-8.
void appendUtf8(std::string& out, char32_t u);

}  // namespace lobecad::platform
