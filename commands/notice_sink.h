#pragma once

#include <string>

namespace orvanta {

/// Where a front end shows what the tool tells the player: its notices (a modal box, standard
/// output, a recording in tests) and its log lines (standard error). The front end owns it and
/// hands it to the commands and the menu, which tell the player something.
class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  /// Modal box with an OK button only and no icon; returns when it is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& title) = 0;
  /// One line of the front end's log, for what the notices leave out (why a swap stopped).
  virtual void Log(const std::string& line) = 0;
};

}  // namespace orvanta
