#include "host/host_services.h"

namespace orvanta {
namespace {

// Copies at Publish(), through the host's CopyFile.
class CopiesAtPublish final : public StagedFiles {
 public:
  CopiesAtPublish(HostServices& host, std::vector<FileCopy> copies)
      : host_(host), copies_(std::move(copies)) {}
  void Publish() override {
    for (const FileCopy& copy : copies_) host_.CopyFile(copy.source, copy.destination);
  }

 private:
  HostServices& host_;
  std::vector<FileCopy> copies_;
};

}  // namespace

FileDigest HostServices::DigestFile(const std::string& path) {
  const std::string bytes = ReadFile(path);
  Fnv1a64 digest;
  digest.Add(bytes.data(), bytes.size());
  return digest.Result();
}

std::unique_ptr<StagedFiles> HostServices::StageCopies(const std::vector<FileCopy>& copies) {
  return std::make_unique<CopiesAtPublish>(*this, copies);
}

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
