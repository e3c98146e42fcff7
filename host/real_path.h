#pragma once

#include <string>

namespace orvanta {

/// Where an existing file or folder really lies: its full path with every link, junction, "."
/// and ".." resolved and its names as the file system spells them (long names on Windows), in
/// the platform's form without a long-path prefix. `full_path` is a full path in the tool's form
/// (on Linux either separator, each part matched whatever its letter case). Empty when nothing
/// is there or it cannot be looked at.
std::string RealPath(const std::string& full_path);

}  // namespace orvanta
