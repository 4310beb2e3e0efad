#pragma once
// Numbers printed through a picture such as "###.##": right-aligned, rounded half
// away from zero on the exact binary value, a leading zero when there is room,
// and the full number after a "%" when it does not fit.
#include <string>
#include <string_view>

namespace lobecad::core {

std::string formatPicture(std::string_view picture, double value);

// The picture's text without its leading blanks, for a number in running text.
std::string trimmedPicture(std::string_view picture, double value);

// The picture's text when it needs no more than `width` columns. A number too
// wide for both is shown as "%" and its exponent form with as many mantissa
// digits as fit ("%9.39954D+24"), so that its magnitude survives where the full
// digits would run over the next field or the screen's edge.
std::string fitPicture(std::string_view picture, double value, int width);

// The field editor's picture for a number of decimals: 7 - d hash signs, a
// point, d hash signs ("####.###" for 3, "#######." for 0).
std::string pictureFormat(int decimals);

}  // namespace lobecad::core
