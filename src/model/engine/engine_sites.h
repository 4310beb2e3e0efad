/*
 * Gives places in the engine that can fail a fixed integer, passed along with an error code so
 * that a failure can be traced to its source. The numbers ascend in blocks by topic, with gaps
 * between the blocks. The compiler does not reject a repeated value, so a new constant needs a
 * number not yet taken here.
 */
#pragma once
// Site numbers of the places in the engine that raise core::RuntimeError; the
// error handler prints them after the error code, so they never change.

namespace lobecad::engine::site {

inline constexpr int decimalLog = 101;
inline constexpr int integralsLog = 102;
inline constexpr int selfSine = 103;
inline constexpr int selfResult = 105;
inline constexpr int mutualSineProduct = 110;
inline constexpr int mutualNearTip = 111;
inline constexpr int mutualCentreFromHalf = 112;
inline constexpr int mutualFarTip = 113;
inline constexpr int mutualTipFromCentre = 114;
inline constexpr int mutualCentreDistance = 115;
inline constexpr int mutualResult = 116;
inline constexpr int squareRootSlope = 120;
inline constexpr int firstRowDivide = 121;
inline constexpr int rowDivide = 122;
inline constexpr int forwardDivide = 123;
inline constexpr int backDivide = 124;
inline constexpr int solutionResult = 125;
inline constexpr int feedDivide = 130;
inline constexpr int elementFactor = 131;
inline constexpr int powerReference = 132;
inline constexpr int backwardField = 133;
inline constexpr int gainLog = 134;
inline constexpr int frontToBackLog = 135;
inline constexpr int fieldOverflow = 136;
// Raised when a hundred times the resistance or reactance is not finite.
inline constexpr int impedanceTextRange = 140;
// Shared by two checks in matchAgainstLine, a zero denominator and one that is not finite; the
// error code tells them apart.
inline constexpr int lineMatch = 150;
inline constexpr int patternElementFactor = 160;
inline constexpr int patternPowerReference = 161;
inline constexpr int patternLog = 162;
// The method of moments.
inline constexpr int momGeometry = 170;
inline constexpr int momCoincidentElements = 171;
inline constexpr int momSegmentSine = 172;
inline constexpr int momSingularMatrix = 173;
inline constexpr int momResult = 174;
inline constexpr int momPowerReference = 175;
inline constexpr int momBackwardField = 176;
inline constexpr int momGroundClearance = 177;

}  // namespace lobecad::engine::site
