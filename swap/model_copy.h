#pragma once

#include <string>

#include "host/host_services.h"
#include "swap/originals.h"

namespace orvanta {

/// Copies the role's six model files from the data root over those of the slot, in a fixed
/// order, keeping each slot file's original first. Throws OperationError at the first keep or
/// copy that fails, or before any copy when the role key or slot is not a plain file name; files
/// copied before a failure stay replaced.
void CopyRoleModel(HostServices& host, Originals& originals, std::string role_key,
                   std::string slot);

/// Copies a file of the role library over a game file (HostServices::CopyFile). A library file
/// that is not there is reported as OperationError(kFailLibraryFileMissing, its library path).
void CopyFromLibrary(HostServices& host, const std::string& library_file,
                     const std::string& game_file);

/// Throws OperationError unless the text can stand as (the start of) one file name in a folder:
/// no separator, drive colon, NUL or other character that file names cannot hold, and no "." or
/// ".." part.
void RequirePlainFileName(const std::string& text);

}  // namespace orvanta
