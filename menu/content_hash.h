#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvanta {

/// A 64-bit hash of bytes fed piece by piece, in the manner of XXH64: four lanes of eight-byte
/// words, each word multiplied in, then the lanes and the tail folded and mixed. Several times
/// faster than a byte-at-a-time hash on the megabytes a first look at the slots reads; the same
/// bytes give the same hash however they are cut into pieces. Kept with what looks learnt
/// (SeenFiles), also in the settings file a later run reads: changing it changes that file's
/// first line (seen_files.cc), so that no earlier hash is compared with a new one.
class ContentHash {
 public:
  ContentHash();
  void Add(std::string_view bytes);
  std::uint64_t Result() const;

 private:
  void Stripe(const char* at);

  std::uint64_t lanes_[4];
  char carry_[32];
  std::size_t carried_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace orvanta
