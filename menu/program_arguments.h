#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvanta {

/// The option that names the game folder for one run, as `git -C` names the folder to work in:
/// "--game DIR" (or "--game=DIR") before every other argument. Every program of the tool takes
/// it.
inline constexpr char kGameFolderOption[] = "--game";

struct ProgramArguments {
  /// The folder named by the option; the working directory stays the game folder without it.
  std::optional<std::string> game_folder;
  /// The arguments after it, in order.
  std::vector<std::string> rest;
  /// What is wrong with the arguments ("--game" without a folder, or given twice); empty when
  /// they were understood.
  std::string error;
};

/// Takes the game folder option from the front of a program's arguments (UTF-8, the program's
/// name left out). An argument that only looks like the option further on belongs to the rest.
ProgramArguments TakeGameFolderOption(std::vector<std::string> arguments);

}  // namespace orvanta
