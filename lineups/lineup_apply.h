#pragma once

#include "commands/dispatcher.h"
#include "data/lineup.h"
#include "host/host_services.h"

namespace orvanta {

/// Puts a lineup on the game folder in one sequence: refuses outside a game folder as every
/// command does; then checks the folders it writes and locks the game folder once, and finds,
/// from the folder as it is, the slots that differ from the lineup: a role's slot whose six model
/// files are not the role's (for slot "0", also a name or portrait that is not the role's), an
/// original slot whose files differ from their kept originals. Every one of them is checked and
/// its files written beside the game's (a role the library lacks, a read-only slot file, a
/// backup folder that cannot be trusted stop it with nothing changed and the game running); only
/// then is the game stopped, once, and the slots swapped and restored in numeric order. One
/// notice at the end, as a swap's; what was done before a failure stays.
CommandResult ApplyLineup(HostServices& host, NoticeSink& notices, std::string& last_role_name,
                          const Lineup& lineup);

}  // namespace orvanta
