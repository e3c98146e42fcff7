#pragma once

#include <string>
#include <vector>

#include "host/host_services.h"
#include "host/posix_internal.h"

namespace orvanta {

/// Host services on Linux, behaving like the tool's own platform: backslashes and slashes both
/// separate path parts, and each part matches an existing file or folder whatever its letter
/// case. Notices and log lines go to the front end's sink. Replaced and deleted files are durable
/// before a notice is shown, a program is started or the host is destroyed. While the game
/// folder is locked, each folder is listed at most once for the letter-case matching, and what
/// the host learns of a path is asked of the file system only once.
class PosixHostServices final : public HostServices {
 public:
  /// The observer, when given, sees each step towards durable changes (for tests).
  PosixHostServices(NoticeSink& sink, std::string program_folder,
                    posix::DurabilityObserver* observer = nullptr);

  std::string ProgramFolder() override;
  bool FileExists(const std::string& path) override;
  void CopyFile(const std::string& source, const std::string& destination) override;
  void DeleteFile(const std::string& path) override;
  void RunCommandLine(const std::string& command_line, WindowState window_state) override;
  void ShowMessageBox(const std::string& text, const std::string& title) override;
  void Log(const std::string& line) override;
  std::vector<TextEntry> ReadTextEntries(const std::string& path) override;
  void RewriteTextEntry(const std::string& path, std::size_t index,
                        const TextEntry& entry) override;
  std::vector<FolderEntry> ListFolder(const std::string& path) override;
  std::string ReadFile(const std::string& path) override;
  void WriteFile(const std::string& path, const std::string& bytes) override;
  void CreateFolder(const std::string& path) override;
  std::unique_ptr<GameFolderLock> LockGameFolder(const std::string& lock_file,
                                                 std::chrono::milliseconds wait) override;
  bool CopyFileIfAbsent(const std::string& source, const std::string& destination) override;
  std::optional<TextEntry> ReadTextEntry(const std::string& path, std::size_t index) override;
  bool SameTextEntriesExcept(const std::string& path, const std::string& other_path,
                             std::size_t index) override;

 private:
  std::string Resolve(const std::string& path) { return posix::ResolveToolPath(path, cache_); }

  NoticeSink& sink_;
  std::string program_folder_;
  posix::PendingFolderSyncs pending_syncs_;
  posix::FolderCache cache_;
};

/// The real path for a path in the tool's form: parts split at '\' or '/', empty parts dropped,
/// each existing part matched whatever its letter case (an exact match wins). Parts that do not
/// exist yet are taken as written. Relative paths stay relative to the working directory.
std::string ResolveToolPath(const std::string& path);

/// The folder of the running executable.
std::string ExecutableFolder();

/// The text of one line of code page 936 as UTF-8; bytes that are not valid become U+FFFD.
std::string DecodeCodePage936(const std::string& bytes);

/// DecodeCodePage936 for many lines, with one converter for all of them.
class CodePage936Decoder {
 public:
  CodePage936Decoder();
  ~CodePage936Decoder();
  CodePage936Decoder(const CodePage936Decoder&) = delete;
  CodePage936Decoder& operator=(const CodePage936Decoder&) = delete;

  std::string Decode(const std::string& bytes);

 private:
  void* converter_;  // An iconv_t.
};
/// The UTF-8 text in code page 936. Throws OperationError for text the code page cannot hold.
std::string EncodeCodePage936(const std::string& text);

/// Sends the signal to every process of this user, except this one and the processes it was
/// started by (its parent, their parent and so on), whose name equals `name`
/// whatever its letter case: the kernel's short name of the process, or the last part of its
/// first argument split at '/' or '\' (programs run under Wine show their Windows path there).
/// Does not wait for them to end.
void SignalProcessesNamed(const std::string& name, int signal_number);

/// Starts a command line the way the tool's own platform would (see RunCommandLine).
void RunPosixCommandLine(const std::string& command_line);

}  // namespace orvanta
