#include "host/host_services.h"

#include "host/failure_texts.h"

namespace orvanta {
namespace {

// Copies at Publish(), through the file system's CopyFile.
class CopiesAtPublish final : public StagedFiles {
 public:
  CopiesAtPublish(FileSystem& files, std::vector<FileCopy> copies)
      : files_(files), copies_(std::move(copies)) {}
  void Publish() override {
    for (const FileCopy& copy : copies_) files_.CopyFile(copy.source, copy.destination);
  }

 private:
  FileSystem& files_;
  std::vector<FileCopy> copies_;
};

}  // namespace

void FileSystem::ReadFileInPieces(const std::string& path,
                                  const std::function<bool(std::string_view piece)>& take) {
  take(ReadFile(path));
}

BoundedRead ReadFileUpTo(FileSystem& files, const std::string& path, std::size_t most) {
  BoundedRead read;
  files.ReadFileInPieces(path, [&](std::string_view piece) {
    read.cut = piece.size() > most - read.bytes.size();
    read.bytes.append(piece.substr(0, most - read.bytes.size()));
    return !read.cut;
  });
  return read;
}

FileDigest FileSystem::DigestFile(const std::string& path) {
  Fnv1a64 digest;
  ReadFileInPieces(path, [&](std::string_view piece) {
    digest.Add(piece.data(), piece.size());
    return true;
  });
  return digest.Result();
}

std::unique_ptr<StagedFiles> FileSystem::StageCopies(const std::vector<FileCopy>& copies) {
  return std::make_unique<CopiesAtPublish>(*this, copies);
}

void FileSystem::RemoveLeftoverTemporaryFiles(const std::string&) {}

bool FileSystem::CopyFileIfAbsent(const std::string& source, const std::string& destination) {
  if (FileExists(destination)) return false;
  CopyFile(source, destination);
  return true;
}

std::unique_ptr<GameFolderLock> Installation::LockGameFolder(const std::string&,
                                                             std::chrono::milliseconds) {
  return std::make_unique<GameFolderLock>();
}

std::vector<std::string> WindowsOnly::FindVirtualStoreCopies() { return {}; }

void WindowsOnly::MoveVirtualStoreCopiesAside() {}

bool WindowsOnly::CanRestartElevated() { return false; }

void WindowsOnly::RestartElevated(const std::string&) {
  throw OperationError(kFailNotSupported, "以管理员身份运行");
}

}  // namespace orvanta
