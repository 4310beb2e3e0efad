#pragma once
// The builder's sheet of a beam: the beam seen from above, to scale along the
// boom, each element's tubes drawn with their diameters, dimensioned with its
// length tip to tip and its place from the reflector, and the boom's length.
#include <string>
#include <utility>
#include <vector>

#include "draw/picture_file.h"

namespace lobecad::draw {

struct CutSheetElement {
  std::string label;
  double position = 0;  // from the reflector, in the sheet's unit
  // From the centre out: where each tube ends (half-element) and its diameter.
  std::vector<std::pair<double, double>> sections;
  std::string positionText;
  std::string lengthText;
};

struct CutSheetData {
  std::string title;
  std::string subtitle;
  double boomDiameter = 0;  // 0: no boom given
  double boomStart = 0;
  double boomEnd = 0;
  std::string boomLengthText;
  std::vector<CutSheetElement> elements;
};

Page cutSheetPage(const CutSheetData& data);

}  // namespace lobecad::draw
