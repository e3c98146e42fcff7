#pragma once

namespace orvanta {

/// Every look of the menu's own widgets; the tiles and slot chips are drawn by their delegates.
inline constexpr char kMenuStyleSheet[] = R"(
QLabel { color: #e9e2ff; background: transparent; }
QLabel#menuTitle { color: #f6dc96; font-size: 26px; font-weight: bold; }
QLabel#menuSubtitle { color: #b7a9dc; font-size: 12px; }
QLabel#stopReason { color: #ff9a8a; font-size: 12px; }
QLabel#roleName { color: #ffffff; font-size: 22px; font-weight: bold; }
QLabel#roleKey { color: #e8b64c; font-size: 13px; }
QLabel#sectionLabel { color: #f6dc96; font-size: 13px; font-weight: bold; }
QLabel#slotNote { color: #c9bde8; font-size: 11px; }
QLabel#slotContent { color: #f6dc96; font-size: 12px; }
QLabel#choiceSummary { color: #ffffff; font-size: 13px; }
QLabel#shownCount { color: #9d90c4; font-size: 12px; }
QLabel#reasonLine { color: #ff9d8a; font-size: 12px; }
QLabel#swapWarning { color: #ffb08a; font-size: 11px; }
QLabel#standingLine { color: #c9bde8; font-size: 12px; }
QLabel#standingLine[level="1"] { color: #f6dc96; }
QLabel#standingLine[level="2"] { color: #ff9d8a; }
QPushButton#standingAction { padding: 3px 10px; font-size: 12px; }
QFrame#previewPanel {
  background: rgba(10, 6, 30, 150); border: 1px solid rgba(232, 182, 76, 110);
  border-radius: 12px;
}
QLineEdit {
  background: rgba(255, 255, 255, 20); color: #ffffff; border: 1px solid #6b5aa6;
  border-radius: 15px; padding: 5px 12px; font-size: 13px;
  selection-background-color: #e8b64c; selection-color: #1a1030;
}
QLineEdit:focus { border: 1px solid #e8b64c; background: rgba(255, 255, 255, 32); }
QListWidget { background: transparent; border: none; outline: none; }
QScrollBar:vertical { background: rgba(255, 255, 255, 12); width: 8px; border-radius: 4px; }
QScrollBar::handle:vertical { background: #6b5aa6; border-radius: 4px; min-height: 30px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QPushButton {
  color: #e9e2ff; background: rgba(255, 255, 255, 18); border: 1px solid #6b5aa6;
  border-radius: 8px; padding: 7px 16px; font-size: 13px;
}
QPushButton:hover { background: rgba(255, 255, 255, 34); }
QPushButton:focus { border: 1px solid #e8b64c; }
QPushButton:disabled { color: #6b6285; background: rgba(255, 255, 255, 6); border-color: #4a4466; }
QPushButton#swapButton {
  color: #1a1030; font-size: 17px; font-weight: bold; border: 2px solid #fff0c2;
  border-radius: 10px; padding: 9px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe29a, stop:1 #d99a2b);
}
QPushButton#swapButton:hover {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff0c2, stop:1 #e8b64c);
}
QPushButton#swapButton:focus { border: 2px solid #ffffff; }
QPushButton#swapButton:disabled { color: #6b6285; background: #3a3456; border-color: #4a4466; }
QPushButton#startGameButton { border: 1px solid #e8b64c; color: #f6dc96; }
QPushButton#restoreButton { padding: 4px 8px; font-size: 12px; }
)";

/// The search box's clear button, given to the box only when the button is made: as part of the
/// style sheet, its picture would be read and decoded whenever the box's style is worked out,
/// before the first frame too.
inline constexpr char kClearButtonStyle[] =
    "QLineEdit { lineedit-clear-button-icon: "
    "url(:/qt-project.org/styles/commonstyle/images/cleartext-16.png); }";

}  // namespace orvanta
