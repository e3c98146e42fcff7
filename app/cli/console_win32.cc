// orvanta-cli's entry point on Windows: arguments in UTF-16, output through the console when
// there is one.

#include "app/console/console_win32.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/cli/console.h"
#include "host/win32/utf16.h"

namespace orvanta::cli {

void WriteStandardOutput(const std::string& text) { console::WriteStandardOutput(text); }
void WriteStandardError(const std::string& text) { console::WriteStandardError(text); }

}  // namespace orvanta::cli

int wmain(int argc, wchar_t** argv) {
  orvanta::console::LoadLibrariesFromSystemFolderOnly();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(orvanta::utf16::Narrow(argv[i]));
  return orvanta::cli::Run(arguments);
}
