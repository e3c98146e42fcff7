#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Where things lie, in the tool's path form. Data paths are the program folder followed by one
// of the data root's paths; game paths are relative to the game folder (the working directory).

/// The data root and what it holds, each appended to the program folder.
inline constexpr char kDataRoot[] = "\\QuillterraData";
inline constexpr char kRoleModelFolder[] = "\\QuillterraData\\ROLES\\pmodels";
inline constexpr char kRolePortraitFolder[] = "\\QuillterraData\\ROLES\\bitmaps";
inline constexpr char kRolesFile[] = "\\QuillterraData\\DATAS\\roles.ini";

/// The game's program, whose presence marks a game folder.
inline constexpr char kGameExecutable[] = "Meteor.exe";
/// The game's folder of slot model files.
inline constexpr char kGameModelFolder[] = "pmodel";
/// The game's string table and the portrait of the named slot.
inline constexpr char kStringTable[] = "mgstringtable.ini";
inline constexpr char kSlotPortrait[] = "image\\P001.JPG";
/// Entry 17 of the string table (numbered from 1) holds the name of the character in slot p0.
inline constexpr std::size_t kNameEntryIndex = 16;

/// The game's own files, kept by the tool before it first replaces or deletes them, under the
/// same relative path inside this folder of the game folder.
inline constexpr char kBackupFolder[] = "QuillterraBackup";
/// In the backup folder: the game paths (tool form, as the tool writes them, one per line, CR LF)
/// of files that did not exist when the tool first wrote them, so a restore removes them.
inline constexpr char kAbsentOriginalsList[] = "QuillterraBackup\\absent.lst";
/// In the backup folder: the kept copies, one line each: the game path, its size and its digest.
inline constexpr char kKeptOriginalsList[] = "QuillterraBackup\\kept.lst";
/// In the backup folder: the file a command that changes the game folder locks for its whole
/// run, so that one tool at a time changes it.
inline constexpr char kGameFolderLock[] = "QuillterraBackup\\orvanta.lock";
/// In the backup folder: the slots a command is moving files into, from before its first move
/// until after its last (swap/slot_journal.h).
inline constexpr char kSlotJournal[] = "QuillterraBackup\\moving.lst";
/// Every folder in which the tool ever creates, replaces or deletes files, whatever the command:
/// the game folder itself (""), its models and images, and where their originals are kept.
inline constexpr std::array<const char*, 6> kFoldersTheToolWrites = {"",
                                                                     "pmodel",
                                                                     "image",
                                                                     "QuillterraBackup",
                                                                     "QuillterraBackup\\pmodel",
                                                                     "QuillterraBackup\\image"};

/// Whether a path relative to the game folder names a file the game or the tool reads or writes:
/// its model, image or backup folder and anything below them, its program or its string table.
/// Parts are separated by either separator and matched whatever their ASCII letter case; "." parts
/// are skipped, and a part is taken as Windows takes it, without trailing dots and blanks or a ":"
/// stream after it. A path with a ".." part counts as such a file, since where it leads is not
/// known here.
bool IsGameOrToolFile(std::string_view game_path);

// What a slot is. A slot is known by its number ("3"); its model files are named by the slot
// prefix and that number ("pmodel\p3.POS"). Every slot is its six model files; the named slot
// (slot "0") is also the character's name in entry 17 of the string table and the portrait
// kSlotPortrait, which change with its models. Every step, check, restore and look at a slot
// takes its files from here.

/// A slot number becomes a slot (the name of its model files) behind this prefix.
inline constexpr char kSlotPrefix[] = "p";
/// The one slot whose name and portrait change with its models.
inline constexpr char kNamedSlot[] = "0";
/// What entry 17 holds before the character's name.
inline constexpr char kNameEntryPrefix[] = "16 ";
/// The slots 0 to 19 that a game without slot files is taken to have.
inline constexpr int kDefaultSlotCount = 20;

/// The endings of a role's six model files, in the order they are copied; a role's file and the
/// slot's file share the ending.
inline constexpr std::array<const char*, 6> kModelFileEndings = {".POS", ".skc",     ".amb",
                                                                 ".bnc", "_300.skc", "_800.skc"};

/// Only the roles p0 to p(kRolesWithPortrait - 1) have a portrait.
inline constexpr int kRolesWithPortrait = 20;

/// True for the role keys "p0" to "p19" exactly: the roles whose portrait the swap copies.
bool RoleHasPortrait(std::string_view role_key);

/// Whether the text can be one file name on the game's platform: not empty, not "." or "..", no
/// separator, no character a name cannot hold (":" would name a stream), no device name such as
/// "CON" or "lpt1.txt".
bool IsPlainFileName(std::string_view name);

/// Whether a path read from one of the tool's own lists can name a file the tool keeps: exactly
/// "pmodel\" and a slot's model file ("p", a plain name, one of kModelFileEndings), the slot
/// portrait or the string table, whatever the letter case. Nothing else, so a list cannot lead
/// the tool out of the game folder or to a file it never writes.
bool IsKeepableGamePath(std::string_view path);

/// The number of the slot a keepable game path belongs to: "3" for "pmodel\\p3_800.skc", the named
/// slot's for the portrait and the string table.
std::string SlotNumberOf(std::string_view keepable_path);

/// A role's model file in the data root, for one of kModelFileEndings.
std::string RoleModelPath(const std::string& program_folder, std::string_view role_key,
                          std::string_view ending);
/// A slot's model file in the game folder ("p" + slot number is the slot).
std::string SlotModelPath(std::string_view slot, std::string_view ending);
/// Whether the slot is the named one, whose name and portrait change with its models.
bool IsNamedSlot(std::string_view slot_number);
/// The slot's six model files, game paths in the order of kModelFileEndings.
std::vector<std::string> SlotModelFiles(std::string_view slot_number);
/// The role's six model files in the data root, in the order of kModelFileEndings.
std::vector<std::string> RoleModelFiles(const std::string& program_folder,
                                        std::string_view role_key);
/// What entry 17 of the string table holds for a character of that name.
std::string NameEntryText(std::string_view name);
/// A role's portrait in the data root (JPEG content).
std::string RolePortraitPath(const std::string& program_folder, std::string_view role_key);

}  // namespace orvanta
