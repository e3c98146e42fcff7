#pragma once

// The standard streams of a Windows program, for the programs that write to them (orvanta-cli,
// and orvanta.exe for --help and the slots it echoes). Free of windows.h.

#include <string>

namespace orvanta::console {

/// Writes UTF-8 text to the process's standard output or standard error, when it has one:
/// as characters to a console (whatever its code page), as the bytes to a pipe or file.
void WriteStandardOutput(const std::string& text);
void WriteStandardError(const std::string& text);

}  // namespace orvanta::console
