// The command line's option parsing on arbitrary arguments (words split at
// NUL bytes): every subcommand's options and checks, nothing run. A parse ends
// with an exit code of the documented ones, and a refusal is one line.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

using namespace lobecad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"lobecad"};
  std::string word;
  for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty() && words.size() < 64) words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  std::istringstream in;
  std::ostringstream out, err;
  const int code = cli::parseCommandLine(static_cast<int>(words.size()), argv.data(), {in, out, err});
  if (code < 0 || code > 6) __builtin_trap();
  const std::string message = err.str();
  if (code == 1 && (message.empty() || message.find('\n') != message.size() - 1)) __builtin_trap();
  return 0;
}
