#pragma once
// The speed of light, in metres times MHz (metres per microsecond), twice on
// purpose: the induced-EMF method keeps its own low figure, for its results
// are the screens' to the last bit; everything else, the method of moments,
// NEC-2's decks and the long-Yagi rule, works with the true one.

namespace lobecad::engine {

// The induced-EMF method's: its wavelength is emfLightSpeed / f, its wave
// number emfTwoPi x f / emfLightSpeed.
inline constexpr double emfLightSpeed = 298.73729;
// 2 pi to the induced-EMF method's ten digits.
inline constexpr double emfTwoPi = 6.283185308;

// The speed of light in vacuum.
inline constexpr double lightSpeed = 299.792458;

}  // namespace lobecad::engine
