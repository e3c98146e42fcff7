#pragma once

// Pieces the Win32 host services share between their files; not for use outside host/. Kept free
// of windows.h, so that its macros reach no header of ours.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvanta::win32 {

/// UTF-8 to UTF-16; throws OperationError(what_failed, text) for bytes that are not UTF-8.
std::wstring Widen(const std::string& text, const char* what_failed = "文字不是有效的UTF-8");
/// UTF-16 to UTF-8.
std::string Narrow(const std::wstring& text);

/// The wide form of a tool path for the file functions; "" is the working directory.
std::wstring WidePath(const std::string& tool_path);

/// The folder part of a tool path ("" for a bare name) and the name after it.
struct SplitPath {
  std::string folder;
  std::string name;
};
SplitPath SplitToolPath(const std::string& tool_path);

/// A file opened for reading without ever blocking: a missing path, a folder and anything that
/// is not a file on disk (a device, a pipe) are refused with OperationError(what_failed, path).
class InputFile {
 public:
  InputFile(const std::string& tool_path, const char* what_failed);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  /// Up to `size` bytes into `buffer`; 0 at the end of the file.
  std::size_t Read(char* buffer, std::size_t size);
  std::uint64_t Size();

 private:
  void* handle_;
  std::string path_;
  const char* what_failed_;
};

/// The whole content of a file, refused as InputFile refuses.
std::string ReadWholeFile(const std::string& tool_path, const char* what_failed);

/// Buffered writing into the temporary file of ReplaceFileContent; throws OperationError for
/// the target's path when the disk refuses the bytes.
class FileWriter {
 public:
  FileWriter(void* handle, std::string tool_path);

  void Write(const char* data, std::size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  /// Hands what is buffered to the file.
  void Flush();

 private:
  void* handle_;
  std::string path_;
  std::string buffer_;
};

/// How a new version of a file meets a file already at its place.
enum class Publish {
  /// Moved over it.
  kReplace,
  /// Moved there only while no file is there: a file there (or one that appears while the new
  /// version is written) stays, and the new version is dropped.
  kOnlyWhereAbsent,
};

/// A new version of the file at `tool_path`, what `produce` writes, in a temporary file of its own
/// beside it (temporary_names::TemporaryNameFor), flushed to the disk; moved to the target's place
/// by Move(). Refuses, before anything is written, a missing folder, a folder or device where the
/// file belongs and a read-only target. A file that is not there yet gets the hidden and system
/// marks among `marks_if_new`; one that is keeps its own. Destroyed before it was moved, or when
/// anything fails, it leaves the target as it was and no temporary file behind.
class StagedFile {
 public:
  StagedFile(const std::string& tool_path, const std::function<void(FileWriter&)>& produce,
             bool remove_stale, Publish publish = Publish::kReplace,
             unsigned long marks_if_new = 0);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  /// Moves the new version to its place; refuses a target another process holds without sharing
  /// its deletion. False when, with Publish::kOnlyWhereAbsent, a file is there (nothing was
  /// written) or appeared meanwhile.
  bool Move();

 private:
  std::string tool_path_;
  std::wstring target_;
  std::wstring temporary_;  // Empty once moved or removed.
  bool only_where_absent_;
  bool present_ = false;
};

/// Replaces the file at `tool_path` with what `produce` writes, in one step: the bytes go to a
/// temporary file of its own beside it (temporary_names::TemporaryNameFor), which is flushed to
/// the disk and moved to the target's place. Refuses a missing folder, a folder or device where
/// the file belongs, a read-only target and one that another process holds open. Whatever
/// fails, `produce` included, the target stays as it was and the temporary file is removed.
/// Returns false when, with Publish::kOnlyWhereAbsent, a file is there (nothing is written) or
/// appeared meanwhile. With `remove_stale` (while the game folder is locked, when no other run
/// writes), temporary files of the target that interrupted runs left are removed first.
bool ReplaceFileContent(const std::string& tool_path,
                        const std::function<void(FileWriter&)>& produce, bool remove_stale,
                        Publish publish = Publish::kReplace);

/// Removes the temporary files of the target that interrupted runs left.
void RemoveStaleTemporaryFiles(const std::string& tool_path);
/// Removes every temporary file of the tool's (temporary_names::IsTemporaryName) in the folder,
/// a path the file functions take ("" is the working directory); a file that cannot be removed
/// stays.
void RemoveTemporaryFilesIn(const std::string& folder);

/// ERROR_SHARING_VIOLATION or ERROR_LOCK_VIOLATION: another program holds the file.
bool IsSharingViolation(unsigned long error);
/// Runs `attempt` until it succeeds or fails for another reason than another program holding the
/// file, trying again after a short pause, for about two seconds in all; a program that reads or
/// scans the file lets go within that time, a running game does not. `attempt` returns 0
/// (ERROR_SUCCESS) or the error it met; a sharing or lock violation is a hold, and so is what
/// `also_held` takes for one (such as ERROR_ACCESS_DENIED from a file being deleted). Returns
/// the last attempt's error.
unsigned long RetryWhileHeld(const std::function<unsigned long()>& attempt,
                             const std::function<bool(unsigned long)>& also_held = nullptr);

/// The folder of the running executable.
std::string ExecutableFolder();

/// Ends every process of this user named `name` (whatever its letter case) but this one and the
/// processes it was started by, then waits until they are gone, for at most `longest_wait_ms`.
/// Returns whether there was any. Throws OperationError(kFailGameStillRunning, "") when one is
/// still there.
bool StopProcessesNamed(const std::wstring& name, unsigned long longest_wait_ms);

/// The ids of the processes StopProcessesNamed(name, ...) would end.
std::vector<unsigned long> ProcessesNamed(const std::wstring& name);

/// Starts the command line by CreateProcessW with the window state (1 normal, 2 minimized),
/// without waiting; standard input and output of the program go to NUL.
void RunCommandLine(const std::string& command_line, int show_window);

/// One line of code page 936 as UTF-8; bytes that do not decode become U+FFFD.
std::string DecodeCodePage936(const std::string& bytes);
/// UTF-8 text in code page 936; throws OperationError for text the code page cannot hold.
std::string EncodeCodePage936(const std::string& text);

}  // namespace orvanta::win32
