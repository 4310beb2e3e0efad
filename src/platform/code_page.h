#pragma once
// Code page 437, the character set of the screen model, shown as Unicode.
#include <string>
#include <string_view>

namespace lobecad::platform {

char32_t cp437ToUnicode(unsigned char c);
std::string cp437ToUtf8(std::string_view bytes);
// One code point of the Basic Multilingual Plane as UTF-8.
void appendUtf8(std::string& out, char32_t u);

}  // namespace lobecad::platform
