#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

/// The role word of a lineup line for a slot that holds the game's own files.
inline constexpr char kOriginalRoleWord[] = "原版";
/// The lineup's slots are "0" to kLineupSlotCount - 1.
inline constexpr int kLineupSlotCount = 20;
/// The largest lineup file read, in bytes: twenty slot lines, a name and comments take a few
/// hundred; a larger file is not a lineup.
inline constexpr std::size_t kLargestLineupFile = 64 * 1024;

/// One slot of a lineup: its number ("0" to "19") and the role key that sits there ("p0" to
/// "p90"), or kOriginalRoleWord for the game's own files.
struct LineupSlot {
  std::string slot_number;
  std::string role;

  bool operator==(const LineupSlot&) const = default;
};

/// Which role sits in each slot, in the order of the slot numbers. Slots it leaves out are left
/// as they are when it is applied.
struct Lineup {
  std::string name;
  std::vector<LineupSlot> slots;

  bool operator==(const Lineup&) const = default;
};

/// Why a lineup file was refused: the line (from 1; 0 for the file as a whole) and what is wrong
/// with it, in plain words.
struct LineupError {
  int line = 0;
  std::string reason;

  /// "阵容文件第 3 行：未知角色：p99", or the reason alone for the whole file.
  std::string Text() const;
};

/// Why a lineup file's line was refused when it is not text: neither UTF-8 nor, read whole, code
/// page 936 (GBK), the two a lineup file is read in (ReadLineupFile).
inline constexpr char kLineupNotText[] = "不是 UTF-8 或 GBK 文本（可用记事本另存为，编码选 UTF-8）";

/// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::string_view text);

/// Reads a lineup file (UTF-8, an optional byte order mark, lines ended by LF or CR LF): lines
/// "SLOT ROLE" (a blank or tab between), an optional "name TEXT" line, blank lines and lines
/// starting with "#" ignored. Every slot at most once, at least one slot. Returns the lineup
/// with its slots in numeric order, or the first line that is wrong.
std::optional<Lineup> ParseLineup(std::string_view text, LineupError& error);

/// The file of a lineup, as ParseLineup reads it back: a UTF-8 byte order mark, a comment, the
/// name, one line per slot, each ended by CR LF, so that any text editor (Notepad on Windows 7
/// included) shows it and reads it as UTF-8.
std::string FormatLineup(const Lineup& lineup);

}  // namespace orvanta
