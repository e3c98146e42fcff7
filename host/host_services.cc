#include "host/host_services.h"

namespace orvanta {

std::unique_ptr<GameFolderLock> HostServices::LockGameFolder(const std::string&,
                                                             std::chrono::milliseconds) {
  return std::make_unique<GameFolderLock>();
}

void HostServices::RemoveLeftoverTemporaryFiles(const std::string&) {}

bool HostServices::CopyFileIfAbsent(const std::string& source, const std::string& destination) {
  if (FileExists(destination)) return false;
  CopyFile(source, destination);
  return true;
}

std::optional<TextEntry> HostServices::ReadTextEntry(const std::string& path, std::size_t index) {
  std::vector<TextEntry> entries = ReadTextEntries(path);
  if (index >= entries.size()) return std::nullopt;
  return std::move(entries[index]);
}

bool HostServices::SameTextEntriesExcept(const std::string& path, const std::string& other_path,
                                         std::size_t index) {
  const std::vector<TextEntry> entries = ReadTextEntries(path);
  const std::vector<TextEntry> other_entries = ReadTextEntries(other_path);
  if (entries.size() != other_entries.size()) return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i != index && entries[i].original_bytes != other_entries[i].original_bytes) return false;
  }
  return true;
}

}  // namespace orvanta
