#pragma once

#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "commands/command_result.h"
#include "host/host_services.h"
#include "swap/backup_check.h"

namespace orvanta {

inline constexpr char kOpenRolesFileCommand[] = "bzwj";
inline constexpr char kStartGameCommand[] = "qdyx";
inline constexpr char kRestoreSlotCommand[] = "hfyb";

/// Runs one command of the menu; its notices and the reason a swap stopped go to `notices`.
/// `last_role_name` is the role name most recently found in the name table, empty before the
/// first: a swap into the named slot writes it, found anew or kept when the table lacks the role.
/// Its owner keeps it for the tool's lifetime and passes it to every command.
/// Returns after any notice has been closed. A failure to start the roles file's editor or the
/// game is not caught here: it reaches the caller as OperationError.
CommandResult DispatchPlayerCommand(HostServices& host, NoticeSink& notices,
                                    std::string& last_role_name, std::string command,
                                    std::string argument);

/// The swap sequence: checks that this user may write the folders it writes in, locks the game
/// folder, checks everything the swap needs (plain names, the role's files in the library, slot
/// files that can be replaced, a backup folder that can be trusted, for slot "0" the string table
/// and the portrait) and writes the new files beside the slot's; only then stops the game and
/// waits until it is gone, keeps the originals and moves the files into place, and for slot "0"
/// writes its name and portrait. Ends with a notice of success or of the interruption. A swap
/// that cannot be done stops before the game is stopped, with the game folder as it was.
CommandResult SwapRole(HostServices& host, NoticeSink& notices, std::string& last_role_name,
                       std::string role_key, std::string slot_number);

/// The restore sequence: as a swap, it checks its folders and locks the game folder, then finds
/// what of the slot differs from its kept originals (for slot "0" its name and portrait too);
/// only when something does is the game stopped and that put back. Ends with the same notices
/// as a swap.
CommandResult RestoreSlot(HostServices& host, NoticeSink& notices, std::string slot_number);

/// The whole game back in one step: refuses outside a game folder as every command does, then,
/// under the lock, puts back every game file that differs from its kept original and entry 17,
/// deciding from the game folder as it is then, under one stop of the game (none when nothing
/// differs) and with one notice at the end. The first failure ends it ("程序已中断"); what was
/// restored before it stays.
CommandResult RestoreAll(HostServices& host, NoticeSink& notices);

/// Makes the current files of each slot its kept originals ("以当前文件为原版"), for slots whose
/// files another program wrote: its six model files and, for slot "0", its portrait; entry 17
/// stays as it is. Refuses outside a game folder as every command does; under the game folder's
/// lock, the kept copies it replaces are first kept in QuillterraBackup\replaced (unless the
/// game or the library holds their bytes). The game files are not touched, so the game is not
/// stopped. Ends with the same notices as a swap.
CommandResult AdoptCurrentFiles(HostServices& host, NoticeSink& notices,
                                const std::vector<std::string>& slot_numbers);

/// Runs one command for a front end: DispatchPlayerCommand, with a failure it leaves to its caller
/// (a program that cannot be started) shown as a notice, so the front end goes on.
CommandResult RunPlayerCommand(HostServices& host, NoticeSink& notices, std::string& last_role_name,
                               const std::string& command, const std::string& argument);

/// Moves what cannot be trusted in the backup folder aside (RepairBackup), under the game folder's
/// lock where the lock can be taken there, and says where in a notice; `stamp` names the folder
/// (the date and time). What was moved is left in `damage`.
CommandResult RepairBackupFolder(FileSystem& files, Installation& installation, NoticeSink& notices,
                                 const std::string& stamp, std::vector<BackupDamage>& damage);

/// The date and time now, as the name of the folder a repair moves things into
/// ("20261214-230512").
std::string RepairStamp();

}  // namespace orvanta
