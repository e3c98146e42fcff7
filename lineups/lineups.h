#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/lineup.h"
#include "host/file_system.h"
#include "lineups/lineup_texts.h"
#include "slots/slot_states.h"

namespace orvanta {

/// Why the slots could not be saved as a lineup.
inline constexpr char kUnknownSlotNotSaved[] = "%1 号位的内容无法识别（%2），不能存入阵容";
inline constexpr char kSlotsNotLookedAt[] = "还不知道各号位的内容";
/// Why a lineup file was not read: larger than a lineup can be (kLargestLineupFile).
inline constexpr char kLineupFileTooLarge[] = "阵容文件太大：%1";
/// Why a lineup was not saved over a path.
inline constexpr char kLineupOverGameFile[] = "不能把阵容存到游戏或本工具使用的文件上：%1";
inline constexpr char kLineupOverFolderOrLink[] = "不能把阵容存到文件夹、链接或设备上：%1";
/// What the window's reason line and the command line say once a lineup is saved (its name).
inline constexpr char kLineupSaved[] = "已保存阵容：%1";
/// The preview's line for a slot that applying a lineup changes.
inline constexpr char kLineupChange[] = "%1 号位：%2 → %3";
inline constexpr char kLineupChangesNothing[] = "应用这个阵容不会改变任何号位";

/// The game folder's slots as a lineup of the slots 0 to 19 it has (slots beyond them are left
/// out): a role's key, or "原版" for the game's own files. Nothing, with `refusal` saying which
/// slot, when one of them holds something the tool cannot name (changed by another tool), since
/// that content cannot be put back from a lineup, or when the states are not known.
std::optional<Lineup> LineupFromSlots(const std::string& name,
                                      const std::vector<std::string>& slot_numbers,
                                      const std::vector<SlotState>& states, std::string& refusal);

/// The text of a lineup file, read with a bound: reading stops past kLargestLineupFile bytes.
/// UTF-8 as it is; a file that is not UTF-8 but decodes whole as code page 936 (GBK, what Notepad
/// saves as "ANSI" on a Chinese Windows) as its UTF-8; any other file as its bytes, whose first
/// line that is not UTF-8 ParseLineup then refuses (kLineupNotText). Nothing, with `refusal`
/// saying why in plain words (kLineupFileTooLarge, or the failure's notice), when the file is
/// larger or cannot be read.
std::optional<std::string> ReadLineupFile(FileSystem& files, const std::string& path,
                                          std::string& refusal);

/// One slot that applying a lineup changes: its number and what it holds now and then, as the
/// slot chips name them (a role's name, "原版", "未知").
struct LineupChange {
  std::string slot_number;
  std::string from;
  std::string to;

  bool operator==(const LineupChange&) const = default;
  /// "3 号位：萧安 → 原版".
  std::string Text() const;
};

/// The slots that applying the lineup would change, in its order: a role's slot that does not
/// hold that role now as a swap of it leaves the slot (HoldsRole; an original slot that equals
/// it counts as holding it), an original slot that is not the game's own now. A slot whose state
/// is not known counts as changing.
std::vector<LineupChange> PreviewLineup(const Lineup& lineup,
                                        const std::vector<std::string>& slot_numbers,
                                        const std::vector<SlotState>& states);

}  // namespace orvanta
