// orvanta-cli's entry point on Windows: arguments in UTF-16, output through the console when
// there is one.

#include <string>
#include <vector>

#include "app/cli/console.h"
#include "host/utf16_win32.h"

namespace orvanta::cli {

void WriteStandardOutput(const std::string& text) { utf16::WriteStandardOutput(text); }
void WriteStandardError(const std::string& text) { utf16::WriteStandardError(text); }

}  // namespace orvanta::cli

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(orvanta::utf16::Narrow(argv[i]));
  return orvanta::cli::Run(arguments);
}
