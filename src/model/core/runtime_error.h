#pragma once
// The run-time error that every failure raises: a numeric error code as the old
// interpreter numbered them, and the site number of the place that raised it.
#include <stdexcept>
#include <string>

namespace lobecad::core {

namespace errc {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int overflow = 6;
inline constexpr int divisionByZero = 11;
inline constexpr int deviceTimeout = 24;
inline constexpr int deviceFault = 25;
inline constexpr int outOfPaper = 27;
inline constexpr int badFileNameOrNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int deviceIoError = 57;
// Not one of the old interpreter's codes: a design file whose element count is
// not 2 to 20, refused before it changes anything.
inline constexpr int badDesignFile = 59;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int badFileName = 64;
inline constexpr int deviceUnavailable = 68;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int pathFileAccess = 75;
inline constexpr int pathNotFound = 76;
}  // namespace errc

// Site numbers are stable and unique; each module owns a range:
// core 1-99, engine 100-199, platform 200-299, ui 300-399, files 400-499,
// flow 500-599, studies 600-699, charts 700-799.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int code, int site, const std::string& detail = {})
      : std::runtime_error("run-time error " + std::to_string(code) + " at " + std::to_string(site) +
                           (detail.empty() ? "" : ": " + detail)),
        code_(code),
        site_(site),
        detail_(detail) {}
  int code() const noexcept { return code_; }
  int site() const noexcept { return site_; }
  // What failed, in words, without the code and site; may be empty.
  const std::string& detail() const noexcept { return detail_; }

 private:
  int code_;
  int site_;
  std::string detail_;
};

}  // namespace lobecad::core
