#pragma once
// Whole files as bytes, for tests that write a file and look at what is in it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lobecad::testsupport {

// The file's bytes; empty when it cannot be read.
inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One of the repository's example files.
inline std::filesystem::path examplePath(const std::string& name) {
  return std::filesystem::path(LOBECAD_SOURCE_DIR) / "examples" / name;
}

inline std::string exampleBytes(const std::string& name) { return fileBytes(examplePath(name)); }

}  // namespace lobecad::testsupport
