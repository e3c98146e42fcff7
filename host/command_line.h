#pragma once

#include <string>
#include <vector>

namespace orvanta {

/// Wraps one argument in double quotes so that the Windows command-line rules give it back
/// whole, whatever blanks, quotes or backslashes it holds.
std::string QuoteCommandLineArgument(const std::string& argument);

/// Splits a command line by the Windows rules: blanks separate, double quotes group, backslashes
/// escape a double quote; the program name (the first part) takes quotes but no escapes.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

}  // namespace orvanta
