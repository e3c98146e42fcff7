#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvanta {

// Every text the role menu shows, UTF-8, in one place. "%1", "%2" stand for the values that
// FillText puts in. A "&" marks the letter that Alt presses with (the window's mnemonic).

inline constexpr char kMenuTitle[] = "角色选择";
inline constexpr char kMenuSubtitle[] = "挑一名角色，换进游戏的角色槽位";
inline constexpr char kFilterPlaceholder[] = "搜索名字或编号，如 阿卡丽、p25";
inline constexpr char kSlotSectionLabel[] = "目标槽位";
inline constexpr char kNamedSlotNote[] = "★ 主角位：名字头像一起换";
inline constexpr char kNamedSlotMark[] = "★";

inline constexpr char kSwapButton[] = "替换到 %1 号位";
inline constexpr char kSwapButtonNoSlot[] = "替换";
inline constexpr char kSwapToolTip[] = "把选中的角色换进选中的槽位（Ctrl+Enter）";
inline constexpr char kRestoreButton[] = "恢复原版(&R)";
inline constexpr char kRestoreToolTip[] = "把选中的槽位恢复成游戏原来的角色（Alt+R）";
inline constexpr char kRolesFileButton[] = "查看角色列表(&L)";
inline constexpr char kStartGameButton[] = "启动游戏(&G)";

/// The chosen role: "阿卡丽  →  p0".
inline constexpr char kChoiceSummary[] = "%1  →  p%2";
inline constexpr char kShownCount[] = "显示 %1 / %2 名角色";
inline constexpr char kNoRoleFound[] = "没有找到";
inline constexpr char kNoRoleFoundHint[] = "换个名字或编号试试";
inline constexpr char kNoPortraitMark[] = " · 无头像";
/// A role tile's tool tip: its name and key.
inline constexpr char kRoleToolTip[] = "%1（%2）";

inline constexpr char kNamedSlotToolTip[] = "0 号位：换模型，也换名字和头像";
inline constexpr char kSlotToolTip[] = "%1 号位：只换模型";

/// What a slot holds, on its chip ("3 · 萧安") and in the preview.
inline constexpr char kOriginalContent[] = "原版";
inline constexpr char kUnknownContent[] = "未知";
/// Shown while the slots' content is being looked at.
inline constexpr char kPendingContent[] = "…";
inline constexpr char kSlotChip[] = "%1 · %2";
/// The preview's line about the chosen slot.
inline constexpr char kSlotHolds[] = "%1 号位现在是：%2";
/// A slot that is the original and also the same as a library role.
inline constexpr char kOriginalSameAsRole[] = "原版（同 %1 %2）";
inline constexpr char kSlotHoldsPending[] = "%1 号位：正在查看…";

/// The state word of a slot in the headless front end's listing.
inline constexpr char kRoleState[] = "角色";

/// Why the last command stopped, shown in the window after the notice "程序已中断".
inline constexpr char kStopReason[] = "中断原因：%1";
/// In the reason line while a command runs.
inline constexpr char kBusyLine[] = "正在执行，请稍候…";

/// The line a window writes for scripts each time the slots are shown: the prefix, then every
/// slot's chip text between separators.
inline constexpr char kSlotsLinePrefix[] = "slots: ";
inline constexpr char kSlotsLineSeparator[] = " | ";

/// The pattern with "%1" to "%9" replaced by the values, in order.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values);

/// A notice's text with its lines ended by LF alone, as a label draws them and a script reads
/// them: notice texts end their lines with CR LF, as the Windows message box wants them.
std::string NoticeLines(std::string_view notice);

/// How wide a notice's line may be, in columns (a Chinese character takes two): a wider line is
/// broken, so that a notice naming a long path stays well within the screen.
inline constexpr std::size_t kNoticeColumns = 64;

/// A notice's lines (LF-ended, as NoticeLines gives them) as a notice box shows them: a line
/// wider than `columns` is broken after the last '\' or '/' that keeps at least half of it,
/// else where it reaches the width, never inside a character.
std::string WrapNoticeLines(std::string_view lines, std::size_t columns = kNoticeColumns);

}  // namespace orvanta
