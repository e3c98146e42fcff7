#pragma once

// Text in code page 936 (GBK): the game's string table, and what Windows' programs save as
// "ANSI" on a Chinese system (Notepad's default before Windows 10 1903).

#include <optional>
#include <string>

namespace orvanta {

/// The bytes, all of them in code page 936, as UTF-8; nothing when any byte does not decode
/// (a byte that starts no character, a pair cut off at the end). The same conversion the string
/// table is read with.
std::optional<std::string> DecodeCodePage936Strictly(const std::string& bytes);

}  // namespace orvanta
