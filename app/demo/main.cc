// orvanta-make-demo: writes the demo data root beside a program folder and a demo game folder,
// for trying the tool without the game.

#include <QGuiApplication>
#include <exception>
#include <iostream>

#include "app/demo/demo_data.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvanta-make-demo PROGRAM_FOLDER GAME_FOLDER\n"
                 "  Writes PROGRAM_FOLDER/QuillterraData and a demo game in GAME_FOLDER.\n";
    return 2;
  }
  // Portraits are drawn off screen; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  try {
    orvanta::WriteDemoDataRoot(argv[1]);
    orvanta::WriteDemoGameFolder(argv[2]);
  } catch (const std::exception& failure) {
    std::cerr << "orvanta-make-demo: " << failure.what() << std::endl;
    return 1;
  }
  return 0;
}
