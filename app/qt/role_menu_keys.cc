// The menu's keyboard: key presses to the menu's keys, and where the keyboard is.
#include "app/qt/role_menu_keys.h"

#include <QEvent>
#include <utility>

#include "app/qt/role_menu.h"

namespace orvanta {

// Builds a chord from the event's modifiers and key, and leaves the menu's rule, the chord
// overload of MenuKeyOf, to decide whether it is a menu key.
std::optional<MenuKey> MenuKeyOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  KeyChord chord;
  chord.control = modifiers & Qt::ControlModifier;
  chord.shift = modifiers & Qt::ShiftModifier;
  chord.alt = modifiers & Qt::AltModifier;
  chord.logo = modifiers & Qt::MetaModifier;
  // Return and the keypad's Enter both become Enter, and Tab and Backtab both become Tab.
  constexpr std::pair<int, KeyCap> kKeyCaps[] = {
      {Qt::Key_Return, KeyCap::kEnter},
      {Qt::Key_Enter, KeyCap::kEnter},
      {Qt::Key_Escape, KeyCap::kEscape},
      {Qt::Key_Down, KeyCap::kDown},
      {Qt::Key_PageDown, KeyCap::kPageDown},
      {Qt::Key_Home, KeyCap::kHome},
      {Qt::Key_Tab, KeyCap::kTab},
      {Qt::Key_Backtab, KeyCap::kTab},
      {Qt::Key_R, KeyCap::kR},
      {Qt::Key_L, KeyCap::kL},
      {Qt::Key_G, KeyCap::kG},
  };
  for (const auto& [key, cap] : kKeyCaps) {
    if (event.key() == key) chord.key = cap;
  }
  // Tab and Backtab map to the same cap, so Shift is forced on for Backtab to keep the two apart
  // even when the event's modifiers leave Shift out.
  if (event.key() == Qt::Key_Backtab) chord.shift = true;
  return MenuKeyOf(chord);
}

bool RoleMenu::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      session_.Focused(PlaceOf(watched));
      break;
    case QEvent::KeyRelease:
      key_repeats_.IsRepeat(*static_cast<QKeyEvent*>(event));  // Notes the release.
      break;
    // Accepting a ShortcutOverride makes Qt deliver the key to the focused widget as a KeyPress
    // instead of firing a shortcut, so the KeyPress branch below sees it.
    case QEvent::ShortcutOverride:
      // The menu's keys come to it as key presses, never as the buttons' mnemonics.
      if (MenuKeyOf(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
      }
      break;
    case QEvent::KeyPress: {
      const auto& key_event = *static_cast<QKeyEvent*>(event);
      const std::optional<MenuKey> key = MenuKeyOf(key_event);
      // The repeat tracker is asked only for a menu key. A press that the session does not take
      // falls through to the base filter.
      if (key && session_.KeyPressed(*key, key_repeats_.IsRepeat(key_event))) return true;
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void RoleMenu::Focus(MenuPlace place) {
  // A place with no widget is left alone.
  if (QWidget* widget = WidgetOf(place)) widget->setFocus();
}

}  // namespace orvanta
