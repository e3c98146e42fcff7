#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvanta {

/// A failed operation: what could not be done, and the path (or command line) it concerned.
class OperationError : public std::runtime_error {
 public:
  OperationError(std::string what_failed, std::string path)
      : std::runtime_error(what_failed + ": " + path),
        what_failed_(std::move(what_failed)),
        path_(std::move(path)) {}

  const std::string& what_failed() const { return what_failed_; }
  const std::string& path() const { return path_; }

 private:
  std::string what_failed_;
  std::string path_;
};

/// One line of a text file in the game's code page.
struct TextEntry {
  /// The line's text, UTF-8.
  std::string text;
  /// The line's bytes as they were read, without the line end. While set, the line is written
  /// back as these bytes, so a line we do not change comes back exactly as it was, even where
  /// the code page cannot express it. Unset for a line made in memory.
  std::optional<std::string> original_bytes;

  static TextEntry FromText(std::string text) { return TextEntry{std::move(text), std::nullopt}; }
};

/// Window state requested for a started program.
enum class WindowState { kNormal = 1, kMinimized = 2 };

/// The platform operations that the tool's logic uses. Paths are in the tool's own form: parts
/// separated by backslashes, relative ones resolved against the working directory (the game
/// folder). Every operation reports failure by throwing OperationError.
class HostServices {
 public:
  virtual ~HostServices() = default;

  /// The folder that holds the tool's executable, without a trailing separator except at a root.
  virtual std::string ProgramFolder() = 0;
  /// True when the path names an existing file; a folder does not count.
  virtual bool FileExists(const std::string& path) = 0;
  /// Replaces the destination with a copy of the source in one step.
  virtual void CopyFile(const std::string& source, const std::string& destination) = 0;
  virtual void DeleteFile(const std::string& path) = 0;
  /// Starts the command line without waiting for it.
  virtual void RunCommandLine(const std::string& command_line, WindowState window_state) = 0;
  /// Modal box with an OK button only and no icon; returns when it is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& title) = 0;
  /// Reads a text file in code page 936, one entry per line.
  virtual std::vector<TextEntry> ReadTextEntries(const std::string& path) = 0;
  /// Replaces the file in one step with the entries in code page 936, each followed by CR LF.
  virtual void WriteTextLines(const std::string& path, const std::vector<TextEntry>& entries) = 0;
};

}  // namespace orvanta
