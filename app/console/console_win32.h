#pragma once

// What both Windows programs share of the process they run in: the standard streams (orvanta-cli,
// and orvanta.exe for --help and the slots it echoes) and where libraries load from. Free of
// windows.h.

#include <string>

namespace orvanta::console {

/// Writes UTF-8 text to the process's standard output or standard error, when it has one:
/// as characters to a console (whatever its code page), as the bytes to a pipe or file.
void WriteStandardOutput(const std::string& text);
void WriteStandardError(const std::string& text);

/// Makes libraries load from the system's folder only, never from the game folder or the
/// program's (a DLL planted there). Called first thing; does nothing on a Windows 7 without the
/// update that brings it.
void LoadLibrariesFromSystemFolderOnly();

}  // namespace orvanta::console
