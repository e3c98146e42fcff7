/*
 * Tests the role-swap menu's state and texts, built from MenuRoles() and a list of slot names.
 * Most tests make a fresh MenuState, drive it through the same calls a window would make
 * (SetFilter, ChooseRole, ChooseSlot, SetPlace, SetSlotStates, PressKey), then check the place
 * that has the keyboard, the commands sent, the chosen role and the texts. A MenuTexts built on a
 * menu reads that menu's current state each time it is asked, so it can be built before the menu
 * changes. Slot contents count as known only after SetSlotStates gets one state per slot, and
 * ForgetSlotStates makes them unknown again. The free helpers MenuKeyOf, NoticeLines and
 * WrapNoticeLines are checked alongside.
 */
#include "menu/menu_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "menu/menu_texts.h"

namespace orvanta {
namespace {

// Names the slots by their index ("0", "1", ...), so in most cases a slot's index and its name are
// the same, and Slots(20) gives a game of twenty slots.
std::vector<std::string> Slots(int count) {
  std::vector<std::string> slots;
  for (int i = 0; i < count; ++i) slots.push_back(std::to_string(i));
  return slots;
}

// A slot that holds the game's own files and names no role key.
SlotState Original() { return {SlotContent::kOriginal, {}}; }
// A slot that holds a single role, named by its key.
SlotState Holds(std::string key) { return {SlotContent::kRole, {std::move(key)}}; }

// Twenty slots: slot 3 holds p25, slot 4 something unknown, the others their originals.
std::vector<SlotState> SampleStates() {
  // Twenty states, one for each of the twenty slots of Slots(20); a list of any other length is
  // not taken by SetSlotStates.
  std::vector<SlotState> states(20, Original());
  states[3] = Holds("p25");
  states[4] = {SlotContent::kUnknown, {}};
  return states;
}

// One thing the user does.
struct Type {
  // Appended to the current filter, not put in its place, so two Type steps read as one typed
  // string.
  std::string text;
};
struct ChooseRole {
  // Index into menu.roles().
  size_t role;
};
struct ChooseSlot {
  // Index into the case's slot list, not a slot name: with slots {"7", "12", "5", "0"},
  // ChooseSlot{2} chooses the slot named "5".
  size_t slot;
};
struct Focus {
  // Puts the keyboard at this place directly, without pressing a key.
  MenuPlace place;
};
// Hands SampleStates() to the menu, so slot 3 holds p25 and slot 4 is unknown from then on.
struct StatesKnown {};
using Step = std::variant<Type, MenuKey, ChooseRole, ChooseSlot, Focus, StatesKnown>;

constexpr MenuKey kEnter = MenuKey::kEnter;

// Each case replays its steps on a fresh menu and compares where the keyboard ended, the commands
// sent in order, how many keys were not used and the chosen role.
TEST(MenuStateTest, KeyboardFlow) {
  const struct Case {
    const char* what;
    std::vector<Step> steps;
    // Where the keyboard is once every step has run.
    MenuPlace place;
    // Every command a key press produced, in the order sent; a command is a name and a slot name,
    // the slot name empty for commands that need none.
    std::vector<MenuCommand> sent;
    // Key of the chosen role at the end, or nullptr when no role is chosen, as when the filter
    // matches nothing.
    const char* chosen_role;
    /// How many of the keys the menu left to the toolkit.
    int left_to_toolkit = 0;
    // Slot names of the game; twenty by default, shorter or reordered lists test Home.
    std::vector<std::string> slots = Slots(20);
  } kCases[] = {
      {"type a key, Enter on to the tiles, the slots (Home: slot 0) and the button, Enter swaps",
       {ChooseSlot{5}, Type{"p25"}, kEnter, kEnter, MenuKey::kHome, kEnter, kEnter},
       MenuPlace::kSwap,
       {{"p25", "0"}},
       "p25"},
      {"Down leaves the filter for the tiles",
       {Type{"阿卡"}, MenuKey::kDown, kEnter, kEnter, kEnter},
       MenuPlace::kSwap,
       {{"p25", "0"}},
       "p25"},
      {"PageDown too", {Type{"萧"}, MenuKey::kPageDown}, MenuPlace::kTiles, {}, "p7"},
      {"Down inside the tiles is the toolkit's",
       {MenuKey::kDown, MenuKey::kDown},
       MenuPlace::kTiles,
       {},
       "p0",
       1},
      {"Enter on the tiles stays while no role is found",
       {Type{"no such role"}, kEnter, kEnter, MenuKey::kCtrlEnter},
       MenuPlace::kTiles,
       {},
       nullptr,
       1},
      {"Ctrl+Enter swaps from the filter",
       {Type{"p7"}, MenuKey::kCtrlEnter},
       MenuPlace::kFilter,
       {{"p7", "0"}},
       "p7"},
      {"Ctrl+Enter swaps from another button",
       {ChooseSlot{12}, Focus{MenuPlace::kElsewhere}, MenuKey::kCtrlEnter, kEnter},
       MenuPlace::kElsewhere,
       {{"p0", "12"}},
       "p0",
       1},
      {"typing chooses the first match, letter by letter",
       {Type{"2"}, MenuKey::kCtrlEnter, Type{"5"}, MenuKey::kCtrlEnter},
       MenuPlace::kFilter,
       {{"p2", "0"}, {"p25", "0"}},
       "p25"},
      {"typing chooses the first match even when the chosen role matches too",
       {ChooseRole{25}, Type{"p2"}, MenuKey::kCtrlEnter},
       MenuPlace::kFilter,
       {{"p2", "0"}},
       "p2"},
      {"a role the filter hides cannot be chosen",
       {Type{"p2"}, ChooseRole{7}, MenuKey::kCtrlEnter},
       MenuPlace::kFilter,
       {{"p2", "0"}},
       "p2"},
      {"Escape empties the filter and keeps the role",
       {Type{"p25"}, MenuKey::kEscape, MenuKey::kEscape, MenuKey::kCtrlEnter},
       MenuPlace::kFilter,
       {{"p25", "0"}},
       "p25",
       1},
      {"Escape from the slots goes back to an empty filter",
       {Type{"p2"}, kEnter, kEnter, MenuKey::kEscape, Type{"萧安"}, MenuKey::kCtrlEnter},
       MenuPlace::kFilter,
       {{"p7", "0"}},
       "p7"},
      {"Home chooses slot 0 wherever it is listed",
       {ChooseSlot{2}, kEnter, kEnter, MenuKey::kHome, kEnter, kEnter},
       MenuPlace::kSwap,
       {{"p0", "0"}},
       "p0",
       0,
       {"7", "12", "5", "0"}},
      {"Home chooses the first slot of a game without slot 0",
       {ChooseSlot{2}, Focus{MenuPlace::kSlots}, MenuKey::kHome, MenuKey::kCtrlEnter},
       MenuPlace::kSlots,
       {{"p0", "3"}},
       "p0",
       0,
       {"3", "12", "15"}},
      {"Home outside the slots is the toolkit's",
       {ChooseSlot{4}, MenuKey::kHome, MenuKey::kCtrlEnter},
       MenuPlace::kFilter,
       {{"p0", "4"}},
       "p0",
       1},
      {"Alt+R restores the chosen slot when it holds a role or something unknown",
       {StatesKnown{}, ChooseSlot{3}, MenuKey::kRestore, ChooseSlot{4}, MenuKey::kRestore,
        ChooseSlot{5}, MenuKey::kRestore},
       MenuPlace::kFilter,
       {{"hfyb", "3"}, {"hfyb", "4"}},
       "p0"},
      {"nothing to restore while the slots' content is not known",
       {ChooseSlot{3}, MenuKey::kRestore},
       MenuPlace::kFilter,
       {},
       "p0"},
      {"Enter presses the button that has the keyboard",
       {StatesKnown{}, ChooseSlot{3}, Focus{MenuPlace::kRestore}, kEnter,
        Focus{MenuPlace::kRolesFile}, kEnter, Focus{MenuPlace::kStartGame}, kEnter},
       MenuPlace::kStartGame,
       {{"hfyb", "3"}, {"bzwj", ""}, {"qdyx", ""}},
       "p0"},
      {"Enter on the restore button restores nothing while there is nothing to restore",
       {StatesKnown{}, ChooseSlot{5}, Focus{MenuPlace::kRestore}, kEnter},
       MenuPlace::kRestore,
       {},
       "p0"},
      {"Alt+L and Alt+G press the utility buttons from anywhere",
       {Type{"p7"}, MenuKey::kRolesFile, kEnter, MenuKey::kStartGame},
       MenuPlace::kTiles,
       {{"bzwj", ""}, {"qdyx", ""}},
       "p7"},
      {"Tab goes round the menu, past a restore button that cannot act",
       {MenuKey::kTab, MenuKey::kTab, MenuKey::kTab},
       MenuPlace::kSwap,
       {},
       "p0"},
      {"Tab stops at the restore button when it can act",
       {StatesKnown{}, ChooseSlot{3}, MenuKey::kTab, MenuKey::kTab, MenuKey::kTab},
       MenuPlace::kRestore,
       {},
       "p0"},
      {"Tab past the start game button comes back to the filter",
       {Focus{MenuPlace::kStartGame}, MenuKey::kTab},
       MenuPlace::kFilter,
       {},
       "p0"},
      {"Shift+Tab goes back, past a swap button that cannot act",
       {Type{"no such role"}, Focus{MenuPlace::kRolesFile}, MenuKey::kShiftTab},
       MenuPlace::kSlots,
       {},
       nullptr},
      {"Shift+Tab from outside the menu goes to its last place",
       {Focus{MenuPlace::kElsewhere}, MenuKey::kShiftTab},
       MenuPlace::kStartGame,
       {},
       "p0"},
  };
  // A new menu for each case, so no filter, slot or place carries over from the case before.
  for (const Case& c : kCases) {
    MenuState menu(MenuRoles(), c.slots);
    std::vector<MenuCommand> sent;
    int left_to_toolkit = 0;
    for (const Step& step : c.steps) {
      if (const auto* type = std::get_if<Type>(&step)) {
        // Typing "2" then "5" leaves the filter "25": "2" first chooses p2, the first match, and
        // "25" then chooses p25, as the letter-by-letter case expects.
        menu.SetFilter(menu.filter() + type->text);
      } else if (const auto* role = std::get_if<ChooseRole>(&step)) {
        menu.ChooseRole(role->role);
      } else if (const auto* slot = std::get_if<ChooseSlot>(&step)) {
        menu.ChooseSlot(slot->slot);
      } else if (const auto* focus = std::get_if<Focus>(&step)) {
        menu.SetPlace(focus->place);
      } else if (std::holds_alternative<StatesKnown>(step)) {
        menu.SetSlotStates(SampleStates());
      } else {
        // False marks a fresh press, not a repeat from a key held down; repeats are covered by
        // AKeyHeldDownNeverActs.
        const KeyOutcome outcome = menu.PressKey(std::get<MenuKey>(step), false);
        // Only a press that acts carries a command.
        if (outcome.command) sent.push_back(*outcome.command);
        // A key the menu does not use goes on to the toolkit; "Down inside the tiles" expects
        // exactly one such key out of two.
        if (!outcome.used) ++left_to_toolkit;
      }
    }
    EXPECT_EQ(menu.place(), c.place) << c.what;
    EXPECT_EQ(sent, c.sent) << c.what;
    EXPECT_EQ(left_to_toolkit, c.left_to_toolkit) << c.what;
    // chosen_role() is an index into roles(), or empty; both sides turn "no role" into "(none)" so
    // a nullptr case still compares as a string.
    const auto chosen = menu.chosen_role();
    EXPECT_EQ(chosen ? menu.roles()[*chosen].key : "(none)",
              c.chosen_role ? c.chosen_role : "(none)")
        << c.what;
  }
}

// For each filter and slot, checks the preview of the chosen role, the swap button's label, the
// one-line summary of the swap and the count of roles the filter shows, out of 91.
TEST(MenuStateTest, TextsOfTheChoice) {
  const struct {
    const char* filter;
    size_t slot;
    const char* name;
    const char* key;
    const char* swap_button;
    const char* summary;
    const char* shown;
  } kCases[] = {
      {"", 0, "孟星魂", "p0", "替换到 0 号位", "孟星魂  →  p0", "显示 91 / 91 名角色"},
      // The trailing blank of the name is not shown.
      {"p7", 3, "萧安", "p7", "替换到 3 号位", "萧安  →  p3", "显示 11 / 91 名角色"},
      {"p19", 19, "律香川", "p19", "替换到 19 号位", "律香川  →  p19", "显示 1 / 91 名角色"},
      {"p20", 0, "卡通男", "p20 · 无头像", "替换到 0 号位", "卡通男  →  p0", "显示 1 / 91 名角色"},
      {"p2", 0, "铁胡子", "p2", "替换到 0 号位", "铁胡子  →  p0", "显示 11 / 91 名角色"},
      {"无此人", 5, "没有找到", "换个名字或编号试试", "替换到 5 号位", "", "显示 0 / 91 名角色"},
  };
  for (const auto& c : kCases) {
    MenuState menu(MenuRoles(), Slots(20));
    // Built before the filter is set, so the texts below show the menu as it is when read.
    const MenuTexts texts(menu);
    menu.SetFilter(c.filter);
    menu.ChooseSlot(c.slot);
    EXPECT_EQ(texts.PreviewName(), c.name) << c.filter;
    EXPECT_EQ(texts.PreviewKey(), c.key) << c.filter;
    EXPECT_EQ(texts.SwapButtonText(), c.swap_button) << c.filter;
    EXPECT_EQ(texts.ChoiceSummary(), c.summary) << c.filter;
    EXPECT_EQ(texts.ShownCountText(), c.shown) << c.filter;
    // The summary is empty exactly when no swap can be made: with "无此人" no role matches, the
    // summary is "" and CanSwap() is false.
    EXPECT_EQ(menu.CanSwap(), *c.summary != '\0') << c.filter;
  }
  // A game with no slots: the button keeps its bare label and no swap is possible, even though a
  // role is chosen by default.
  MenuState no_slots(MenuRoles(), {});
  EXPECT_EQ(MenuTexts(no_slots).SwapButtonText(), "替换");
  EXPECT_FALSE(no_slots.CanSwap());
}

// Checks each slot's chip, the line about the chosen slot, whether it can be restored and its tool
// tip, before the slot states are known, once they are, and after they are forgotten.
TEST(MenuStateTest, TextsOfTheSlots) {
  std::vector<SlotState> states = SampleStates();
  // Only the slot named "0" shows the star in its chip, and its line also names the role whose
  // files it matches.
  states[0] = {SlotContent::kOriginal, {"p0"}};        // The game's own files, the same as p0's.
  // Two keys mean two roles share these files; the texts show a single name for the slot.
  states[6] = {SlotContent::kRole, {"p3", "p40"}};     // Two roles with the same files.
  // The fourth field names the role the library matched; its texts add that the library lacks
  // files for it.
  states[7] = {SlotContent::kUnknown, {}, {}, "p30"};  // What the library has of p30.
  const struct {
    size_t slot;
    const char* chip;
    const char* holds;
    bool can_restore;
    const char* tool_tip;
  } kCases[] = {
      {0, "0★ · 原版", "0 号位现在是：原版（同 p0 孟星魂）", false,
       "0 号位：换模型，也换名字和头像"},
      {1, "1 · 原版", "1 号位现在是：原版", false, "1 号位：只换模型"},
      {3, "3 · 阿卡丽", "3 号位现在是：阿卡丽", true, "3 号位：只换模型"},
      {4, "4 · 未知", "4 号位现在是：未知", true, "4 号位：只换模型"},
      {6, "6 · 夜猫子", "6 号位现在是：夜猫子", true, "6 号位：只换模型"},
      {7, "7 · p30（角色库缺文件）", "7 号位现在是：p30（角色库缺文件）", true, "7 号位：只换模型"},
  };
  // Before SetSlotStates, every chip ends in "…" and the chosen slot's line says the slot is still
  // being looked at.
  MenuState menu(MenuRoles(), Slots(20));
  const MenuTexts texts(menu);
  EXPECT_EQ(texts.SlotChipText(3), "3 · …");
  menu.ChooseSlot(3);
  EXPECT_EQ(texts.ChosenSlotText(), "3 号位：正在查看…");
  menu.SetSlotStates(std::vector<SlotState>(19));  // Not one state per slot: not taken.
  EXPECT_EQ(texts.SlotChipText(3), "3 · …");
  menu.SetSlotStates(states);
  // ChooseSlot comes first because ChosenSlotText and CanRestore follow the chosen slot; restore
  // can act on a role or unknown slot, never on an original one.
  for (const auto& c : kCases) {
    menu.ChooseSlot(c.slot);
    EXPECT_EQ(texts.SlotChipText(c.slot), c.chip);
    EXPECT_EQ(texts.ChosenSlotText(), c.holds);
    EXPECT_EQ(menu.CanRestore(), c.can_restore) << c.slot;
    // The tool tip of the slot named "0" differs from the tool tip of every other slot.
    EXPECT_EQ(texts.SlotToolTip(c.slot), c.tool_tip);
  }
  menu.ForgetSlotStates();  // A swap was sent: not known until looked at again.
  EXPECT_EQ(texts.SlotChipText(3), "3 · …");
  EXPECT_FALSE(menu.CanRestore());
}

// With no role library, a slot that is not the game's own is called unrecognised, not unknown, and
// can still be restored.
TEST(MenuStateTest, WithoutALibraryASlotThatIsNotTheGamesOwnIsNotCalledUnknown) {
  MenuState menu(MenuRoles(), Slots(20));
  const MenuTexts texts(menu);
  Whereabouts whereabouts;
  // A game folder without a role library; both flags feed the slot texts below.
  whereabouts.is_game_folder = true;
  whereabouts.library_present = false;
  menu.SetWhereabouts(whereabouts);
  menu.SetSlotStates(SampleStates());
  const struct {
    size_t slot;
    const char* chip;
    const char* holds;
  } kCases[] = {
      {1, "1 · 原版", "1 号位现在是：原版"},  // Known from the kept originals.
      {4, "4 · 未识别", "4 号位现在是：未识别（没有角色库）"},
  };
  for (const auto& c : kCases) {
    menu.ChooseSlot(c.slot);
    EXPECT_EQ(texts.SlotChipText(c.slot), c.chip);
    EXPECT_EQ(texts.ChosenSlotText(), c.holds);
  }
  EXPECT_TRUE(menu.CanRestore());  // What it holds is not the game's own all the same.
}

// MenuKeyOf turns a key and its modifiers into a menu key, or nothing when the menu does not take
// that chord.
TEST(MenuKeyOfTest, TheSameChordsOnEveryWindow) {
  const struct {
    KeyChord chord;
    std::optional<MenuKey> key;
  } kCases[] = {
      {{KeyCap::kEnter}, MenuKey::kEnter},
      {{KeyCap::kEnter, true}, MenuKey::kCtrlEnter},
      {{KeyCap::kEnter, true, true}, std::nullopt},
      {{KeyCap::kEnter, false, true}, std::nullopt},
      {{KeyCap::kEnter, false, false, true}, std::nullopt},
      {{KeyCap::kTab}, MenuKey::kTab},
      {{KeyCap::kTab, false, true}, MenuKey::kShiftTab},
      {{KeyCap::kTab, true, true}, std::nullopt},
      {{KeyCap::kEscape}, MenuKey::kEscape},
      {{KeyCap::kDown}, MenuKey::kDown},
      {{KeyCap::kPageDown}, MenuKey::kPageDown},
      {{KeyCap::kHome}, MenuKey::kHome},
      {{KeyCap::kHome, true}, std::nullopt},
      {{KeyCap::kR, false, false, true}, MenuKey::kRestore},
      {{KeyCap::kL, false, false, true}, MenuKey::kRolesFile},
      {{KeyCap::kG, false, false, true}, MenuKey::kStartGame},
      // Alt with the letter and nothing else.
      {{KeyCap::kR, false, true, true}, std::nullopt},
      {{KeyCap::kR, true, false, true}, std::nullopt},
      {{KeyCap::kR}, std::nullopt},  // Typed into the search box.
      {{KeyCap::kOther, false, false, true}, std::nullopt},
      // With the logo key the chord is the desktop's.
      {{KeyCap::kR, false, false, true, true}, std::nullopt},
      {{KeyCap::kEnter, true, false, false, true}, std::nullopt},
      {{KeyCap::kTab, false, false, false, true}, std::nullopt},
  };
  for (const auto& c : kCases) {
    // KeyChord has no printer of its own, so the failure message spells out its key and each
    // modifier.
    EXPECT_EQ(MenuKeyOf(c.chord), c.key)
        << static_cast<int>(c.chord.key) << " control " << c.chord.control << " shift "
        << c.chord.shift << " alt " << c.chord.alt << " logo " << c.chord.logo;
  }
  // Both values are checked, and the result is the negation of the flag in each.
  EXPECT_TRUE(NoticeTakesKey(false));
  EXPECT_FALSE(NoticeTakesKey(true));
}

// Presses the same key three times as a repeat, then once fresh, with slot 3 chosen and holding
// p25, so swap and restore can both act.
TEST(MenuStateTest, AKeyHeldDownNeverActs) {
  // Each key held down where its first press acts: the repeats change nothing and send nothing,
  // and are used up so that the toolkit does not act on them either. Where the menu leaves a
  // key to the toolkit, its repeats go there too.
  const struct {
    // Label printed when an expectation fails.
    const char* what;
    // Where the keyboard is set before the key is held down.
    MenuPlace place;
    MenuKey key;
    // The used flag that every repeat and the fresh press alike must return.
    bool used;
  } kCases[] = {
      {"Enter on the swap button", MenuPlace::kSwap, MenuKey::kEnter, true},
      {"Enter on the restore button", MenuPlace::kRestore, MenuKey::kEnter, true},
      {"Enter on the roles file button", MenuPlace::kRolesFile, MenuKey::kEnter, true},
      {"Enter in the search box", MenuPlace::kFilter, MenuKey::kEnter, true},
      {"Enter in the tiles", MenuPlace::kTiles, MenuKey::kEnter, true},
      {"Enter in the slots", MenuPlace::kSlots, MenuKey::kEnter, true},
      {"Ctrl+Enter", MenuPlace::kTiles, MenuKey::kCtrlEnter, true},
      {"Alt+R", MenuPlace::kSlots, MenuKey::kRestore, true},
      {"Alt+L", MenuPlace::kFilter, MenuKey::kRolesFile, true},
      {"Alt+G", MenuPlace::kFilter, MenuKey::kStartGame, true},
      {"Tab", MenuPlace::kFilter, MenuKey::kTab, true},
      {"Down in the search box", MenuPlace::kFilter, MenuKey::kDown, true},
      {"Escape in the slots", MenuPlace::kSlots, MenuKey::kEscape, true},
      {"Down in the tiles", MenuPlace::kTiles, MenuKey::kDown, false},
      {"Home in the search box", MenuPlace::kFilter, MenuKey::kHome, false},
  };
  for (const auto& c : kCases) {
    MenuState menu(MenuRoles(), Slots(20));
    // Filter "p2" leaves roles to swap in, so a repeat that acted would show up in the filter,
    // slot or command checks.
    menu.SetFilter("p2");
    menu.ChooseSlot(3);
    // Comes after ChooseSlot(3) and covers all twenty slots, so the states are taken.
    menu.SetSlotStates(SampleStates());  // Slot 3 holds p25: both swap and restore can act.
    menu.SetPlace(c.place);
    for (int repeat = 0; repeat < 3; ++repeat) {
      // True marks a repeat from a key held down.
      const KeyOutcome outcome = menu.PressKey(c.key, true);
      EXPECT_EQ(outcome.used, c.used) << c.what;
      EXPECT_FALSE(outcome.command) << c.what;
    }
    // Each repeat left the place, filter and chosen slot as they were.
    EXPECT_EQ(menu.place(), c.place) << c.what;
    EXPECT_EQ(menu.filter(), "p2") << c.what;
    EXPECT_EQ(menu.chosen_slot(), 3u) << c.what;
    // A fresh press of the same key acts as ever.
    EXPECT_EQ(menu.PressKey(c.key, false).used, c.used) << c.what;
  }
}

// Checks which places can take the keyboard before and after slot contents are known, and what
// command each button sends with slot 3 chosen.
TEST(MenuStateTest, WhatEachPlaceTakesTheKeyboardAndWhatEachButtonSends) {
  MenuState menu(MenuRoles(), Slots(20));
  // Slot 3 will hold p25 once states are set, which is what lets the restore button take the
  // keyboard.
  menu.ChooseSlot(3);
  const struct {
    MenuPlace place;
    bool can_focus_unknown;  // While what the slots hold is not known.
    bool can_focus_known;    // Slot 3 holds p25.
    std::optional<MenuCommand> sends;
  } kCases[] = {
      {MenuPlace::kFilter, true, true, std::nullopt},
      {MenuPlace::kTiles, true, true, std::nullopt},
      {MenuPlace::kSlots, true, true, std::nullopt},
      {MenuPlace::kRestore, false, true, MenuCommand{"hfyb", "3"}},
      {MenuPlace::kSwap, true, true, MenuCommand{"p0", "3"}},
      {MenuPlace::kRolesFile, true, true, MenuCommand{"bzwj", ""}},
      {MenuPlace::kStartGame, true, true, MenuCommand{"qdyx", ""}},
      {MenuPlace::kElsewhere, false, false, std::nullopt},
  };
  for (const auto& c : kCases) {
    // While slot contents are unknown the restore button cannot take the keyboard, and kElsewhere
    // never can.
    EXPECT_EQ(menu.CanFocus(c.place), c.can_focus_unknown) << static_cast<int>(c.place);
  }
  menu.SetSlotStates(SampleStates());
  for (const auto& c : kCases) {
    EXPECT_EQ(menu.CanFocus(c.place), c.can_focus_known) << static_cast<int>(c.place);
    // The swap button sends the default chosen role p0 to slot "3"; the restore button names slot
    // "3"; the other two buttons send an empty slot name.
    EXPECT_EQ(menu.ButtonCommand(c.place), c.sends) << static_cast<int>(c.place);
  }
  // Every place Tab visits is a place of the menu, each once.
  for (MenuPlace place : kTabOrder) {
    // kTabOrder never lists kElsewhere and lists each place once, so a Tab cycle cannot stop twice
    // at one place.
    EXPECT_NE(place, MenuPlace::kElsewhere);
    EXPECT_EQ(std::count(kTabOrder.begin(), kTabOrder.end(), place), 1);
  }
}

// PreviewRole follows the filter: role 0 when it is empty, role 7 for "萧安", nothing when no role
// matches.
TEST(MenuStateTest, ThePreviewShowsTheChosenRoleOrNoPictureAtAll) {
  MenuState menu(MenuRoles(), Slots(20));
  const MenuTexts texts(menu);
  EXPECT_EQ(menu.PreviewRole(), 0u);
  menu.SetFilter("萧安");
  EXPECT_EQ(menu.PreviewRole(), 7u);
  menu.SetFilter("no such role");
  EXPECT_EQ(menu.PreviewRole(), std::nullopt);
  EXPECT_EQ(texts.PreviewName(), "没有找到");
}

// IsNamedSlot goes by each entry's name, not its index: only the entry exactly "0" qualifies,
// wherever it is listed.
TEST(MenuStateTest, TheNamedSlotWhereverItIsListed) {
  MenuState menu(MenuRoles(), {"7", "0", "00", "10"});
  EXPECT_FALSE(menu.IsNamedSlot(0));
  EXPECT_TRUE(menu.IsNamedSlot(1));
  EXPECT_FALSE(menu.IsNamedSlot(2));  // Names the files p00.*, not the named slot's.
  EXPECT_FALSE(menu.IsNamedSlot(3));
}

// Only a stopped command gives a reason line, prefixed; an empty result clears it, and failed or
// not-game-folder results show nothing.
TEST(MenuStateTest, WhyTheLastCommandStoppedShowsUntilTheNextOneEnds) {
  MenuState menu(MenuRoles(), Slots(20));
  const MenuTexts texts(menu);
  EXPECT_EQ(texts.StopReasonText(), "");
  menu.SetLastResult({CommandOutcome::kStopped, "目标文件为只读：pmodel\\p4.skc"});
  EXPECT_EQ(texts.StopReasonText(), "中断原因：目标文件为只读：pmodel\\p4.skc");
  menu.SetLastResult({});
  EXPECT_EQ(texts.StopReasonText(), "");
  // A program that could not start says so in its own notice; outside a game folder nothing ran.
  menu.SetLastResult({CommandOutcome::kFailed, "无法启动程序：.\\Meteor.exe"});
  EXPECT_EQ(texts.StopReasonText(), "");
  menu.SetLastResult({CommandOutcome::kNotGameFolder, ""});
  EXPECT_EQ(texts.StopReasonText(), "");
}

// When the last command also closed a running game, that comes first, joined to any message or
// stop reason by "；".
TEST(MenuStateTest, AClosedGameIsSaidFirstAndWhatTheCommandSaysStaysReadable) {
  MenuState menu(MenuRoles(), Slots(20));
  const MenuTexts texts(menu);
  const struct {
    CommandResult result;
    const char* line;
  } cases[] = {
      {{CommandOutcome::kDone, "", true}, "已关闭正在运行的游戏"},
      {{CommandOutcome::kDone, "已保存阵容：a", true}, "已关闭正在运行的游戏；已保存阵容：a"},
      {{CommandOutcome::kStopped, "文件正被其他程序使用：pmodel\\p4.skc", true},
       "已关闭正在运行的游戏；中断原因：文件正被其他程序使用：pmodel\\p4.skc"},
      {{CommandOutcome::kDone, "", false}, ""},
  };
  // The same menu is reused: each SetLastResult replaces the one before.
  for (const auto& [result, line] : cases) {
    menu.SetLastResult(result);
    EXPECT_EQ(texts.StopReasonText(), line) << result.reason;
  }
}

// WhereaboutsLines(room) gives at most room lines, in the order checked, dropping the least needed
// lines first.
TEST(MenuStateTest, WithLittleRoomTheLinesThatGiveWay) {
  // Outside a game folder with no library; three games were found elsewhere.
  Whereabouts outside;
  outside.game_folder = "C:\\windows";
  outside.data_roots_looked_at = {"C:\\Orvanta\\QuillterraData"};
  outside.found_games = {"D:\\Meteor", "E:\\Meteor", "F:\\Meteor"};
  outside.virtual_store_copies = {"mgstringtable.ini"};
  // Inside a game folder with a library; one more game was found besides this one.
  Whereabouts inside;
  inside.is_game_folder = true;
  inside.game_folder = "D:\\Meteor";
  inside.library_present = true;
  inside.data_root = "C:\\Orvanta\\QuillterraData";
  inside.found_games = {"D:\\Meteor", "E:\\Meteor"};
  inside.virtual_store_copies = {"mgstringtable.ini"};
  const std::string old_copies =
      "VirtualStore 里有 1 个游戏文件的旧副本，游戏读的是它们：mgstringtable.ini";
  const struct {
    const char* label;
    // A reference to the two locals above, which outlive the case array.
    const Whereabouts& whereabouts;
    // The most lines there is room for.
    std::size_t room;
    std::vector<std::string> texts;
  } kCases[] = {
      {"outside, no library: never given way",
       outside,
       2,
       {"这里不是游戏文件夹（没有 Meteor.exe）：C:\\windows",
        "找不到角色库 QuillterraData，找过：C:\\Orvanta\\QuillterraData"}},
      {"outside: the found games before warnings",
       outside,
       3,
       {"这里不是游戏文件夹（没有 Meteor.exe）：C:\\windows", "找到的游戏：3 个",
        "找不到角色库 QuillterraData，找过：C:\\Orvanta\\QuillterraData"}},
      {"in a game folder: the other found game gives way first",
       inside,
       3,
       {"游戏文件夹：D:\\Meteor", "角色库：C:\\Orvanta\\QuillterraData", old_copies}},
      {"in a game folder, room for all",
       inside,
       4,
       {"游戏文件夹：D:\\Meteor", "找到的游戏：E:\\Meteor", "角色库：C:\\Orvanta\\QuillterraData",
        old_copies}},
  };
  for (const auto& c : kCases) {
    MenuState menu(MenuRoles(), Slots(20));
    menu.SetWhereabouts(c.whereabouts);
    std::vector<std::string> shown;
    // Only each line's text is compared.
    for (const WhereaboutsLine& line : menu.WhereaboutsLines(c.room)) shown.push_back(line.text);
    EXPECT_EQ(shown, c.texts) << c.label;
  }
}

// SlotsLine joins every slot's chip with " | " after "slots: ", in slot order.
TEST(MenuStateTest, TheSlotsLineForScripts) {
  MenuState menu(MenuRoles(), {"0", "1", "3"});
  const MenuTexts texts(menu);
  EXPECT_EQ(texts.SlotsLine(), "slots: 0★ · … | 1 · … | 3 · …");
  // Three states for three slots, so they are taken.
  menu.SetSlotStates({Original(), Holds("p7"), {SlotContent::kUnknown, {}}});
  EXPECT_EQ(texts.SlotsLine(), "slots: 0★ · 原版 | 1 · 萧安 | 3 · 未知");
}

// NoticeLines changes each CR LF pair to a lone LF and leaves any other CR or LF as it is.
TEST(NoticeLinesTest, LinesEndWithLineFeedsAlone) {
  EXPECT_EQ(NoticeLines("更新成功"), "更新成功");
  EXPECT_EQ(NoticeLines("没有检测到流星安装目录\r\n请检查安装路径是否正确！"),
            "没有检测到流星安装目录\n请检查安装路径是否正确！");
  EXPECT_EQ(NoticeLines("a\r\n\r\nb\r\n"), "a\n\nb\n");
  EXPECT_EQ(NoticeLines("a\rb\nc\r"), "a\rb\nc\r");  // Only CR LF pairs change.
}

// WrapNoticeLines breaks lines that are wider than the given number of columns, at a separator
// when that keeps at least half the width, else at the width.
TEST(WrapNoticeLinesTest, LongLinesBreakAfterASeparatorOrAtTheWidth) {
  // Far wider than any notice, so the wrap must break it many times, mostly at the width.
  const std::string long_path = "C:\\" + std::string(300, 'a') + "\\pmodel\\p0.POS";
  const struct {
    std::string lines;
    std::size_t columns;
    std::string wrapped;
  } kCases[] = {
      {"更新成功", 8, "更新成功"},
      {"程序已中断\n没有写入权限：pmodel", 64, "程序已中断\n没有写入权限：pmodel"},
      // Two columns for each Chinese character, never cut inside one.
      {"更新成功了", 8, "更新成功\n了"},
      {"更新成功了", 9, "更新成功\n了"},
      // After the last separator that keeps at least half the width.
      {"abc\\defgh\\ijk", 10, "abc\\defgh\\\nijk"},
      {"a\\bcdefghijklm", 10, "a\\bcdefghi\njklm"},
      {"a/bcdef/ghijkl", 10, "a/bcdef/\nghijkl"},
      {"", 10, ""},
      {"\n\n", 10, "\n\n"},
  };
  // The input is printed with a failure to tell the cases apart.
  for (const auto& c : kCases) EXPECT_EQ(WrapNoticeLines(c.lines, c.columns), c.wrapped) << c.lines;

  // A notice naming a 300-character path: every line within the width, nothing lost.
  const std::string notice = "程序已中断\n目标文件为只读：" + long_path;
  // No width is given; each line is checked against kNoticeColumns below.
  const std::string wrapped = WrapNoticeLines(notice);
  std::string joined;
  std::size_t start = 0;
  // Using <= visits the line after the last LF even when it is empty; when find gives npos, min
  // turns the end into the string's size.
  while (start <= wrapped.size()) {
    const std::size_t end = std::min(wrapped.find('\n', start), wrapped.size());
    const std::string line = wrapped.substr(start, end - start);
    std::size_t columns = 0;
    for (unsigned char byte : line)
      columns += byte < 0x80 ? 1 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    EXPECT_LE(columns, kNoticeColumns) << line;
    joined += line;
    start = end + 1;
  }
  // Joining the lines without their LFs gives back the notice minus its one LF, so the wrap only
  // added line breaks and lost nothing.
  EXPECT_EQ(joined, "程序已中断目标文件为只读：" + long_path);
}

}  // namespace
}  // namespace orvanta
