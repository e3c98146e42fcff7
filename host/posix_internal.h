#pragma once

// Pieces the Linux host services share between their files; not for use outside host/.

#include <sys/stat.h>

#include <string>

namespace orvanta::posix {

bool IsSeparator(char c);
/// `folder` + "/" + `name`, without doubling a slash; `name` alone for an empty folder.
std::string JoinPath(const std::string& folder, const std::string& name);
/// The folder part of a real path: "." for a bare name, "/" for a name in the root.
std::string ParentOf(const std::string& real_path);
/// The last part of a path split at '/' or '\'.
std::string BaseNameOf(const std::string& path);
/// ASCII letter case ignored.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
/// No write bit for the owner: the file is refused for writing, whoever runs the tool.
bool IsReadOnly(const struct stat& info);

/// The whole content of a regular file; throws OperationError(what_failed, tool_path) otherwise.
std::string ReadWholeFile(const std::string& real_path, const std::string& tool_path,
                          const char* what_failed);

/// Replaces the file at `real_path` with `content` in one step: the content goes to a new file
/// beside it, which is then renamed over it. A failure at any point leaves the old file whole.
/// A read-only destination is refused, whoever runs the tool.
void ReplaceFile(const std::string& real_path, const std::string& tool_path,
                 const std::string& content);

}  // namespace orvanta::posix
