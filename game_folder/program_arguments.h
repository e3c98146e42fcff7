#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_services.h"

namespace orvanta {

/// The option that names the game folder for one run, as `git -C` names the folder to work in:
/// "--game DIR" (or "--game=DIR") before every other argument. Every program of the tool takes
/// it.
inline constexpr char kGameFolderOption[] = "--game";

/// The options that ask a program only to print what it is and how it is called, then end.
inline constexpr char kHelpOption[] = "--help";
inline constexpr char kVersionOption[] = "--version";
/// The version every program of the tool prints for "--version".
inline constexpr char kToolVersion[] = ORVANTA_VERSION;

/// How the windows are called, printed for "--help".
inline constexpr char kWindowUsage[] =
    "usage: %1 [--game DIR]\n"
    "  Opens the role menu on the game folder: the working directory, or DIR.\n"
    "  A DIR that is not a folder holding Meteor.exe is said in the window, which then works\n"
    "  where it was started.\n"
    "usage: %1 --help | --version\n";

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

/// What a program prints when its first argument is "--help" (the usage, "%1" whereabouts for the
/// program's name) or "--version" ("orvanta 1.0"), before it does anything else, then ending
/// with status 0; none for other arguments.
std::optional<std::string> HelpOrVersion(const std::vector<std::string>& arguments,
                                         std::string_view usage, std::string_view program);

/// Makes the folder the option names, if any, the game folder for this run
/// (HostServices::ChangeGameFolder). Returns why it could not, in plain words
/// ("无法进入文件夹：…"); empty when it could or there was no such option. A program goes on in its
/// working directory after showing the reason.
std::string EnterGameFolder(HostServices& host, const ProgramArguments& arguments);

}  // namespace orvanta
