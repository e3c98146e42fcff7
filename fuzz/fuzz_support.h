#pragma once

// Shared by the fuzz targets: a scratch folder that lives as long as the process, and a failure
// that stops the fuzzer with a message.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvanta::fuzz {

/// Stops the run: libFuzzer keeps the input that got here.
[[noreturn]] inline void Violation(const std::string& what) {
  std::fprintf(stderr, "fuzz violation: %s\n", what.c_str());
  std::abort();
}

/// A fresh folder on a memory file system where there is one (fsyncs cost nothing there),
/// removed when the process ends normally.
inline std::filesystem::path ScratchFolder() {
  const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/orvanta-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Violation("cannot make a scratch folder");
  static std::filesystem::path made;
  made = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return made;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Violation("cannot write " + path.string());
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace orvanta::fuzz
