#pragma once

namespace orvanta {

/// The menu's design, in pixels at 96 dpi; each window draws it at its own scale.
/// The main window's client area.
inline constexpr int kClientWidth = 753;
inline constexpr int kClientHeight = 551;
/// A role's tile, and the portrait in it.
inline constexpr int kTileWidth = 88;
inline constexpr int kTileHeight = 112;
inline constexpr int kTilePortrait = 74;
/// The choice panel: the chosen role's portrait, name, key and the slot it goes to.
inline constexpr int kPanelWidth = 238;
/// The chosen role's portrait in the choice panel.
inline constexpr int kPreviewPortrait = 100;
/// A slot's chip, its number over what it holds; twenty slots show as four rows of five.
inline constexpr int kSlotChipWidth = 42;
inline constexpr int kSlotChipHeight = 38;

/// The caption the main window takes when it loads.
inline constexpr char kCaption[] = "Orvanta [Quillterra-用心作品] - 2018.08.02";

}  // namespace orvanta
