#include "host/command_line.h"

namespace orvanta {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string QuoteCommandLineArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote: double them there.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

std::vector<std::string> SplitCommandLine(const std::string& command_line) {
  std::vector<std::string> parts;
  size_t i = 0;
  const size_t n = command_line.size();

  // The program name: up to the next blank, or within quotes without escapes.
  std::string program;
  if (i < n && command_line[i] == '"') {
    size_t end = command_line.find('"', i + 1);
    if (end == std::string::npos) end = n;
    program = command_line.substr(i + 1, end - i - 1);
    i = end < n ? end + 1 : n;
  }
  while (i < n && !IsBlank(command_line[i])) program += command_line[i++];
  parts.push_back(program);

  while (true) {
    while (i < n && IsBlank(command_line[i])) ++i;
    if (i >= n) break;
    std::string part;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(command_line[i]))) {
      char c = command_line[i];
      if (c == '\\') {
        size_t run = 0;
        while (i < n && command_line[i] == '\\') ++run, ++i;
        if (i < n && command_line[i] == '"') {
          part.append(run / 2, '\\');
          if (run % 2 == 1) {
            part += '"';
            ++i;
          }
        } else {
          part.append(run, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < n && command_line[i + 1] == '"') {
          part += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      part += c;
      ++i;
    }
    parts.push_back(part);
  }
  return parts;
}

}  // namespace orvanta
