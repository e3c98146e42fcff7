#pragma once

#include <QImage>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvanta {

/// Writes a made-up data root, "QuillterraData", into the program folder: the six model files
/// of every role, a JPEG portrait for p0 to p19, the roles file and an empty movie folder.
/// Needs a QGuiApplication (portraits draw text). Throws std::runtime_error.
void WriteDemoDataRoot(const std::filesystem::path& program_folder);

/// Writes a demo game folder: a "Meteor.exe" shell script that only waits, model files for the
/// slots p0 to p19, the string table in code page 936 with CR LF, and the portrait of slot p0.
/// Throws std::runtime_error.
void WriteDemoGameFolder(const std::filesystem::path& game_folder);

/// A square portrait of a role: the name over a figure on the role's own colour.
QImage DrawDemoPortrait(std::string_view key, std::string_view name, int size);

/// The content of a demo model file; each file of each role differs.
std::string DemoModelContent(std::string_view origin, std::string_view file_name);

}  // namespace orvanta
