/*
 * Answers the menu's questions to the user with Qt dialogs opened over dialog_parent_. Each method
 * returns std::nullopt when the user cancels, and ConfirmLineup returns false. Chosen paths and
 * names come back through toStdString, as UTF-8.
 */
#include "app/qt/menu_dialog_boxes.h"

#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "app/qt/qt_text.h"
#include "game_folder/whereabouts_texts.h"
#include "lineups/lineup_texts.h"
#include "menu/menu_texts.h"

namespace orvanta {

std::optional<std::string> MenuDialogBoxes::PickGameFolder() {
  const QString folder =
      QFileDialog::getExistingDirectory(dialog_parent_, Text(kChooseGameFolderAction));
  // An empty result from the dialog means it was cancelled.
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

std::optional<std::string> MenuDialogBoxes::ChooseFoundGame(
    const std::vector<std::string>& folders) {
  QStringList items;
  for (const std::string& folder : folders) items.append(Text(folder));
  bool chosen = false;
  const QString folder =
      QInputDialog::getItem(dialog_parent_, Text(kOpenFoundGamesAction),
                            Text(kOpenFoundGamesAction), items, 0, false, &chosen);
  // The list is not editable, so only a listed folder or a cancel can come back.
  if (!chosen || folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

std::optional<std::string> MenuDialogBoxes::ChooseLineup(const std::vector<std::string>& saved) {
  // The popup opens under 应用阵容…, in the menu's own style, as the button's child.
  QPushButton* button =
      dialog_parent_ == nullptr
          ? nullptr
          : dialog_parent_->findChild<QPushButton*>(QStringLiteral("applyLineupButton"));
  QMenu menu(button != nullptr ? button : dialog_parent_);
  for (const std::string& name : saved) {
    // Each action keeps the name in its data, and the chosen action's data is what is returned.
    menu.addAction(Text(name))->setData(QString::fromStdString(name));
  }
  if (!saved.empty()) menu.addSeparator();
  // The last entry returns the text of kLineupFromFile itself rather than a saved name.
  menu.addAction(Text(kLineupFromFile))->setData(Text(kLineupFromFile));
  const QAction* chosen = menu.exec(
      button != nullptr ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
  if (chosen == nullptr) return std::nullopt;
  return chosen->data().toString().toStdString();
}

std::optional<std::string> MenuDialogBoxes::PickLineupFile() {
  const QString file = QFileDialog::getOpenFileName(dialog_parent_, Text(kApplyLineupButton));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

bool MenuDialogBoxes::ConfirmLineup(const std::string& question) {
  QMessageBox box(QMessageBox::Question, Text(kNoticeTitle), Text(question), QMessageBox::NoButton,
                  dialog_parent_);
  const QAbstractButton* apply = box.addButton(Text(kApplyLineupConfirm), QMessageBox::AcceptRole);
  box.addButton(Text(kApplyLineupCancel), QMessageBox::RejectRole);
  box.exec();
  // Any outcome other than the apply button, such as the cancel button, gives false.
  return box.clickedButton() == apply;
}

std::optional<std::string> MenuDialogBoxes::AskLineupName() {
  bool given = false;
  const QString name =
      QInputDialog::getText(dialog_parent_, Text(kSaveLineupButton), Text(kLineupNameQuestion),
                            QLineEdit::Normal, QString(), &given);
  // A name of only spaces counts as cancelled, and the returned name has its surrounding
  // whitespace removed.
  if (!given || name.trimmed().isEmpty()) return std::nullopt;
  return name.trimmed().toStdString();
}

}  // namespace orvanta
