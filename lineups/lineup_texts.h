#pragma once

namespace orvanta {

// The window's texts about lineups, UTF-8, in one place.

inline constexpr char kSaveLineupButton[] = "保存阵容…";
inline constexpr char kApplyLineupButton[] = "应用阵容…";
inline constexpr char kLineupFromFile[] = "从文件…";
/// The folder of the saved lineups in the user's settings folder, one file a lineup.
inline constexpr char kLineupsFolder[] = "lineups";
/// The session's command that applies a lineup (its argument the lineup's name).
inline constexpr char kApplyLineupCommand[] = "lineup";
/// The preview's question and its buttons.
inline constexpr char kApplyLineupQuestion[] = "应用阵容“%1”会改变这些号位：";
inline constexpr char kApplyLineupConfirm[] = "应用";
inline constexpr char kApplyLineupCancel[] = "取消";
/// What 保存阵容… asks.
inline constexpr char kLineupNameQuestion[] = "阵容名称：";

}  // namespace orvanta
