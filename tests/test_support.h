#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commands/host_services_posix.h"

namespace orvanta::testing {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

/// Makes `folder` the working directory until the end of the scope.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedWorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void MakeReadOnly(const std::filesystem::path& path) { chmod(path.c_str(), 0444); }

/// The names of the files in a folder, sorted.
inline std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// A program folder with a data root and a game folder, both on temporary folders.
/// Role files hold their own name, so a test can tell which role a slot file came from.
class FakeInstall {
 public:
  FakeInstall() {
    std::filesystem::create_directories(game() / "pmodel");
    std::filesystem::create_directories(game() / "image");
    WriteFile(game() / "Meteor.exe", "#!/bin/sh\nexit 0\n");
  }

  std::filesystem::path program() const { return root_ / "program"; }
  std::filesystem::path game() const { return root_ / "game"; }
  std::filesystem::path pmodels() const { return program() / "QuillterraData/ROLES/pmodels"; }
  std::filesystem::path bitmaps() const { return program() / "QuillterraData/ROLES/bitmaps"; }

  /// Writes the six model files of a role (and, if asked, its portrait).
  void AddRole(const std::string& key, bool with_portrait = false) const {
    for (const char* ending : kModelEndings) WriteFile(pmodels() / (key + ending), key + ending);
    if (with_portrait) WriteFile(bitmaps() / (key + ".bitmap"), "portrait of " + key);
  }

  /// Writes the six model files of a game slot.
  void AddSlot(const std::string& slot) const {
    for (const char* ending : kModelEndings) {
      WriteFile(game() / "pmodel" / (slot + ending), "old " + slot + ending);
    }
  }

  static constexpr const char* kModelEndings[] = {".POS", ".skc",     ".amb",
                                                  ".bnc", "_300.skc", "_800.skc"};

 private:
  TempFolder root_;
};

/// The real Linux host services, but notices are only recorded, and so are started programs
/// unless `start_for_real` is set.
class RecordingHost : public PosixHostServices {
 public:
  explicit RecordingHost(std::string program_folder)
      : PosixHostServices(std::move(program_folder)) {}

  void ShowMessageBox(const std::string& text, const std::string& title) override {
    notices.push_back(text);
    titles.push_back(title);
  }
  void RunCommandLine(const std::string& command_line, WindowState window_state) override {
    started.emplace_back(command_line, window_state);
    if (fail_to_start) throw OperationError("无法启动程序", command_line);
    if (start_for_real) PosixHostServices::RunCommandLine(command_line, window_state);
  }

  std::vector<std::string> notices;
  std::vector<std::string> titles;
  std::vector<std::pair<std::string, WindowState>> started;
  bool fail_to_start = false;
  bool start_for_real = false;
};

/// Sets an environment variable until the end of the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/// Waits until the condition holds, for at most `seconds`; returns whether it held.
template <typename Condition>
bool WaitFor(Condition condition, int seconds = 20) {
  for (int i = 0; i < seconds * 50; ++i) {
    if (condition()) return true;
    usleep(20000);
  }
  return condition();
}

}  // namespace orvanta::testing
