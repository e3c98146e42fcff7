#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace orvanta {

/// The size of a file's bytes and their 64-bit digest (ContentDigest).
struct FileDigest {
  std::uint64_t size = 0;
  std::uint64_t digest = 0;

  bool operator==(const FileDigest&) const = default;
};

/// The 64-bit XXH3 digest of bytes fed piece by piece: the same bytes give the same digest
/// however they are cut into pieces. What the tool keeps of it on the disk (the kept-copies list,
/// the looks it learnt) names its form, so that a change of digest is never compared with an
/// earlier one.
class ContentDigest {
 public:
  ContentDigest();
  ~ContentDigest();
  ContentDigest(const ContentDigest&) = delete;
  ContentDigest& operator=(const ContentDigest&) = delete;

  void Add(std::string_view bytes);
  FileDigest Result() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::uint64_t size_ = 0;
};

}  // namespace orvanta
