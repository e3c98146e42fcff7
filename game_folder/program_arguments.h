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

/// How the windows are called, printed for "--help": in Chinese, the language of the window,
/// then in English; each line within 80 columns of a console (a Chinese character takes two).
inline constexpr char kWindowUsage[] =
    "用法：%1 [--game 文件夹]\n"
    "  打开角色选择窗口。游戏文件夹是 --game 指定的文件夹，或者有 Meteor.exe 的\n"
    "  当前文件夹；都不是时，打开最近用过的游戏文件夹，或者自己找装好的游戏：\n"
    "  只找到一个就直接打开，找到几个就在窗口里列出，点“打开”或者\n"
    "  “选择游戏文件夹…”。--game 指定的文件夹不能用时，窗口会写明原因。\n"
    "用法：%1 --help | --version\n"
    "\n"
    "usage: %1 [--game DIR]\n"
    "  Opens the role menu on the game folder: DIR, or the working directory when it\n"
    "  holds Meteor.exe; otherwise the game folder used last, or the installed game\n"
    "  it finds. With several found, the window offers each, and a folder button to\n"
    "  pick another. A DIR that cannot be used is said in the window.\n"
    "usage: %1 --help | --version\n";

struct ProgramArguments {
  /// The folder named by the option; the working directory stays the game folder without it.
  std::optional<std::string> game_folder;
  /// The arguments after it, in order.
  std::vector<std::string> rest;
  /// What is wrong with the arguments ("--game" without a folder, or given twice); empty when
  /// they were understood. The window shows `error`; the command line says both.
  std::string error;
  std::string chinese_error;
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
