#pragma once

// What orvanta-cli needs of the platform's console: its arguments and its two output streams.

#include <string>
#include <vector>

namespace orvanta::cli {

/// Runs the headless front end with its arguments (UTF-8, the program's name left out) and
/// returns the exit status. Called by the platform's entry point.
int Run(const std::vector<std::string>& arguments);

/// Writes UTF-8 text to standard output or standard error and flushes it: as bytes to a pipe or
/// file, as characters to a console.
void WriteStandardOutput(const std::string& text);
void WriteStandardError(const std::string& text);

}  // namespace orvanta::cli
