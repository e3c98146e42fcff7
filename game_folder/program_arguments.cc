/*
 * Parses the leading --game option of a program's arguments, answers --help and --version, and
 * switches to the named game folder, returning failures as text rather than throwing.
 */
#include "game_folder/program_arguments.h"

#include <utility>

#include "commands/dispatcher.h"
#include "data/fill_text.h"

namespace orvanta {

namespace {

// The arguments as taken so far, with what is wrong: the option's folder is missing, or given a
// second time.
ProgramArguments Refused(ProgramArguments parsed, bool twice) {
  parsed.error = std::string(kGameFolderOption) + (twice ? " is given twice" : " needs a folder");
  parsed.chinese_error =
      std::string(kGameFolderOption) + (twice ? " 只能给一次" : " 后面缺少文件夹");
  return parsed;
}

}  // namespace

ProgramArguments TakeGameFolderOption(std::vector<std::string> arguments) {
  ProgramArguments parsed;
  const std::string with_value = std::string(kGameFolderOption) + "=";
  std::size_t next = 0;
  // Options are taken only from the front: {"--game", "A", "run"} gives folder A and rest {"run"},
  // and an option after "run" stays in rest.
  while (next < arguments.size()) {
    const std::string& argument = arguments[next];
    std::optional<std::string> folder;
    if (argument == kGameFolderOption) {
      if (next + 1 == arguments.size()) return Refused(std::move(parsed), false);
      folder = arguments[next + 1];
      next += 2;
    } else if (argument.rfind(with_value, 0) == 0) {
      folder = argument.substr(with_value.size());
      next += 1;
    } else {
      break;
    }
    // An empty folder is refused as missing, even when the option was given before; a second
    // non-empty folder is refused as given twice. A refusal returns an empty rest and keeps any
    // first folder.
    if (folder->empty() || parsed.game_folder) return Refused(std::move(parsed), !folder->empty());
    parsed.game_folder = std::move(folder);
  }
  parsed.rest.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
  return parsed;
}

std::optional<std::string> HelpOrVersion(const std::vector<std::string>& arguments,
                                         std::string_view usage, std::string_view program) {
  if (arguments.empty()) return std::nullopt;
  // Only the first argument is looked at, so "x --help" is not help.
  if (arguments.front() == kHelpOption) return FillText(usage, {program});
  if (arguments.front() == kVersionOption) {
    return std::string(program) + " " + kToolVersion + "\n";
  }
  return std::nullopt;
}

std::string EnterGameFolder(HostServices& host, const ProgramArguments& arguments) {
  if (!arguments.game_folder) return {};
  try {
    host.ChangeGameFolder(*arguments.game_folder);
  } catch (const OperationError& failure) {
    return FailureNotice(failure);
  }
  return {};
}

}  // namespace orvanta
