/*
 * Passes the command line to Run without the program's name, and writes text to stdout or stderr
 * as raw bytes, flushing after each write.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/console.h"

namespace orvanta::cli {
namespace {

void Write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void WriteStandardOutput(const std::string& text) { Write(stdout, text); }
void WriteStandardError(const std::string& text) { Write(stderr, text); }

}  // namespace orvanta::cli

int main(int argc, char** argv) {
  // argv + 1 skips the program's name; each remaining argument becomes a string, byte for byte.
  return orvanta::cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}
