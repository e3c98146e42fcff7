#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "commands/notice_lines.h"
#include "data/fill_text.h"
#include "slots/role_list.h"
#include "slots/slot_states.h"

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

/// Shown while the slots' content is being looked at.
inline constexpr char kPendingContent[] = "…";
inline constexpr char kSlotChip[] = "%1 · %2";
/// The preview's line about the chosen slot.
inline constexpr char kSlotHolds[] = "%1 号位现在是：%2";
/// A slot that is the original and also the same as a library role.
inline constexpr char kOriginalSameAsRole[] = "原版（同 %1 %2）";
inline constexpr char kSlotHoldsPending[] = "%1 号位：正在查看…";

/// Why the last command stopped, shown in the window after the notice "程序已中断".
inline constexpr char kStopReason[] = "中断原因：%1";
/// Between the sentence that the running game was closed and what the reason line says after it.
inline constexpr char kReasonSeparator[] = "；";
/// In the reason line while a command runs.
inline constexpr char kBusyLine[] = "正在执行，请稍候…";

/// The line a window writes for scripts each time the slots are shown: the prefix, then every
/// slot's chip text between separators.
inline constexpr char kSlotsLinePrefix[] = "slots: ";
inline constexpr char kSlotsLineSeparator[] = " | ";

class MenuState;

/// The texts the role menu shows for its state as it is now, UTF-8: a view over the state, which
/// must outlive it.
class MenuTexts {
 public:
  explicit MenuTexts(const MenuState& state) : state_(state) {}

  /// The chosen role's name, or that none was found.
  std::string PreviewName() const;
  /// The chosen role's key (marked when it has no portrait), or a hint.
  std::string PreviewKey() const;
  std::string SwapButtonText() const;
  /// "阿卡丽  →  p0"; empty when nothing can be swapped.
  std::string ChoiceSummary() const;
  /// What the swap of the chosen role into the chosen slot does beyond its models that the
  /// player should know before (slot 0's portrait removed); empty when nothing.
  std::string SwapWarning() const;
  std::string ShownCountText() const;
  /// "3 · 萧安"; the named slot carries a star ("0★ · 原版").
  std::string SlotChipText(std::size_t slot) const;
  /// The number part of a chip ("0★", "3").
  std::string SlotNumberText(std::size_t slot) const;
  /// The content part of a chip: a role's name, "原版", "未知" (or "未识别" when there is no
  /// library to name a role by), or "…" while not known.
  std::string SlotContentText(std::size_t slot) const;
  std::string SlotToolTip(std::size_t slot) const;
  /// What the chosen slot holds now: "3 号位现在是：萧安".
  std::string ChosenSlotText() const;
  std::string RoleToolTip(std::size_t role) const;
  /// Why the last command stopped ("中断原因：目标文件为只读：pmodel\p4.skc"), or why what the
  /// user asked of where the tool stands could not be done; empty when nothing stopped. After a
  /// command that ended the running game, kClosedRunningGame comes first ("已关闭正在运行的游戏；
  /// 中断原因：…"). While a command runs, that it runs.
  std::string StopReasonText() const;
  /// What the slots show, for scripts that drive a window: "slots: 0★ · 原版 | 1 · 萧安 | ...".
  std::string SlotsLine() const;

 private:
  /// The menu's name of the role with this key, else the role table's.
  std::string RoleName(const std::string& key) const;

  const MenuState& state_;
};

}  // namespace orvanta
