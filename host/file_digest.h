#pragma once

#include <cstddef>
#include <cstdint>

namespace orvanta {

/// The size of a file's bytes and their 64-bit FNV-1a digest.
struct FileDigest {
  std::uint64_t size = 0;
  std::uint64_t digest = 0;

  bool operator==(const FileDigest&) const = default;
};

/// The 64-bit FNV-1a digest, fed piece by piece.
class Fnv1a64 {
 public:
  void Add(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      value_ = (value_ ^ static_cast<unsigned char>(data[i])) * 0x100000001b3ULL;
    }
    size_ += size;
  }
  FileDigest Result() const { return {size_, value_}; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
  std::uint64_t size_ = 0;
};

}  // namespace orvanta
