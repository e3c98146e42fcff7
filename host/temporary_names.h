#pragma once

// The names of the temporary files that new versions of files are written to, for both hosts.

#include <string>

namespace orvanta::temporary_names {

/// The name under which a new version of the file `name` is written beside it before it is
/// moved to its place: "." + name + "." + the process's id and a random number + ".orvanta-tmp".
/// Every call gives another name, so that no two writers ever share one (the random part tells
/// apart processes that share an id, as in two PID namespaces).
std::string TemporaryNameFor(const std::string& name, unsigned long process_id);

/// True for the name of a temporary file of the file `target_name`, as TemporaryNameFor makes
/// them or as earlier versions of the tool made them (".NAME.orvanta-tmp").
bool IsTemporaryFileOf(const std::string& name, const std::string& target_name);

/// True for the name of a temporary file of some file, as IsTemporaryFileOf would find for a
/// name that is not empty: "." + name + ".orvanta-tmp", with or without the numbers between.
bool IsTemporaryName(const std::string& name);

}  // namespace orvanta::temporary_names
