#pragma once

#include <array>
#include <string>

#include "commands/host_services.h"

namespace orvanta {

/// The data root, appended to the program folder.
inline constexpr char kDataRoot[] = "\\QuillterraData";

/// The endings of a role's six model files, in the order they are copied; a role's file and the
/// slot's file share the ending.
inline constexpr std::array<const char*, 6> kModelFileEndings = {".POS", ".skc",     ".amb",
                                                                 ".bnc", "_300.skc", "_800.skc"};

/// Copies the role's six model files from the data root over those of the slot, in a fixed
/// order. Throws OperationError at the first copy that fails, or before any copy when the role
/// key or slot is not a plain file name; files copied before a failure stay replaced.
void CopyRoleModel(HostServices& host, std::string role_key, std::string slot);

/// Throws OperationError unless the text can stand as (the start of) one file name in a folder:
/// no separator, drive colon, NUL or other character that file names cannot hold, and no "." or
/// ".." part.
void RequirePlainFileName(const std::string& text);

}  // namespace orvanta
