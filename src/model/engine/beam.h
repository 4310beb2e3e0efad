#pragma once
// A beam as a builder describes it: each element a run of tube sections from
// the centre out, its place on the boom, the boom it is mounted on and the
// feed. A beam is turned into the geometry of equivalent uniform elements of
// the electrical (boomless) lengths, which the induced-EMF model analyses,
// each tapered element carrying its tubes for the method of moments.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace lobecad::engine {

// The one unit of a beam's lengths and diameters; the two mixed ones are those
// of the .INP design file (lengths and positions in the first, diameters in the
// second).
enum class BeamUnits { millimetres, centimetres, metres, inches, feetInches, metresCentimetres };

// "mm", "cm", "m", "in", "ft/in", "m/cm"; nothing for another text.
std::optional<BeamUnits> beamUnitsFromName(std::string_view name);
std::string_view beamUnitsName(BeamUnits units);
// Metres per unit of a length or position, and of a diameter.
double metresPerLengthUnit(BeamUnits units);
double metresPerDiameterUnit(BeamUnits units);

// The first section is the centre tube, its whole length across the boom; each
// further one is the length either side shows beyond the tube inside it.
struct TubeSection {
  double length = 0;
  double diameter = 0;
};

struct BeamElement {
  std::string name;     // empty: the element's role names it
  double position = 0;  // along the boom; the reflector's is the origin
  std::vector<TubeSection> sections;
  bool driven = false;
  int line = 0;  // where the element starts in its file, for messages; 0 when unknown
};

enum class BoomMaterial { conducting, insulating };
// Through the boom touching it, through it on insulating sleeves, or above it
// on insulators, clear of it.
enum class ElementMounting { through, insulatedThrough, above };

struct Boom {
  double diameter = 0;
  BoomMaterial material = BoomMaterial::conducting;
  ElementMounting mounting = ElementMounting::through;
  double overhang = 0;  // beyond the reflector and beyond the front director, each
};

struct Feed {
  double impedanceOhm = 50;
  std::string matching;
};

// Whether the element lengths of a beam are what the engine analyses (the
// lengths without a boom) or what is cut, the boom's correction included.
enum class LengthKind { electrical, physical };

struct BeamDescription {
  std::string name;
  std::string notes;
  BeamUnits units = BeamUnits::millimetres;
  LengthKind lengths = LengthKind::electrical;
  double frequencyMhz = 0;  // 0: none given
  double bandLowMhz = 0;    // 0 and 0: none given
  double bandHighMhz = 0;
  std::vector<BeamElement> elements;  // from the reflector forward; the second is driven
  std::optional<Boom> boom;
  Feed feed;
};

// Tip to tip, in the beam's units.
double tipToTip(const BeamElement& element);
bool tapered(const BeamElement& element);

// The free-space wavelength at f MHz, in metres, that the corrections use.
double freeSpaceWavelength(double frequencyMhz);

// How much longer, tip to tip, an element through or on this boom is cut than
// its electrical length, as a fraction of the boom's diameter; B the boom's
// diameter in wavelengths. Through a conducting boom touching it: the
// DL6WU/G3SEK fit 733 B (0.055 - B) - 504 B (0.03 - B); insulated through it:
// 12.5975 B - 114.5 B^2; above the boom, or a boom that does not conduct: 0.
// Both fits hold for B up to 0.055; beyond it the correction is not known
// (nothing is returned).
std::optional<double> boomCorrectionFraction(const Boom& boom, double boomInWavelengths);
// The correction in the beam's units (0 without a boom); nothing where the
// boom is too thick for the fits.
std::optional<double> boomCorrection(const BeamDescription& beam);

// The taper correction: the tube sections, in metres, as one uniform element
// resonant where they are. Each section is a line of Schelkunoff's average
// characteristic impedance 60 (ln(2h / a) - 1); the stepped line's resonant
// length less a quarter wave is what the taper lengthens the element by, and
// the equivalent element has the log-mean radius, weighted by the square of
// the resonant current on each section. One section comes back unchanged.
struct UniformEquivalent {
  double halfLength = 0;  // metres
  double radius = 0;
};
UniformEquivalent equivalentUniform(const std::vector<TubeSection>& sectionsInMetres, double frequencyMhz);

// The sections in metres as the engine analyses them: the electrical lengths
// (physical ones less the boom's correction, taken off the tips).
std::vector<TubeSection> electricalSectionsInMetres(const BeamDescription& beam, const BeamElement& element);
// The sections as they are cut, in the beam's units: electrical ones with the
// boom's correction added at the tips.
std::vector<TubeSection> physicalSections(const BeamDescription& beam, const BeamElement& element);

// The tubes a side of a tapered element with this uniform equivalent, for the
// method of moments; none (count 0) for one section or sections of one
// diameter, or for more than maxTaperSections, which the method then takes as
// the uniform equivalent.
ElementTaper elementTaper(const std::vector<TubeSection>& sectionsInMetres, const UniformEquivalent& uniform);

// The geometry the engine takes: each element its equivalent uniform one at
// the design frequency and, when tapered, its tubes; positions from the
// reflector. The beam must be valid
// (2 to 20 elements, the second driven, the frequency given where an element
// is tapered or a boom corrects it).
ElementGeometry beamGeometry(const BeamDescription& beam);

}  // namespace lobecad::engine
