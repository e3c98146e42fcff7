/*
 * Feeds bytes into four running lanes, 32 bytes at a time, and carries any remainder in a buffer
 * until a later Add fills it, so the result does not depend on how the input is cut. Result reads
 * the lanes, the total size and the carried tail without changing them, so it may be called after
 * any Add and feeding may go on afterwards.
 */
#include "menu/content_hash.h"

#include <algorithm>
#include <cstring>

namespace orvanta {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

std::uint64_t Rotate(std::uint64_t value, int bits) {
  return (value << bits) | (value >> (64 - bits));
}

// Copied rather than cast, so an unaligned pointer into the caller's bytes is read without
// alignment trouble; the word is read in the machine's own byte order.
std::uint64_t Word(const char* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t input) {
  return Rotate(lane + input * kPrime2, 31) * kPrime1;
}

}  // namespace

ContentHash::ContentHash() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void ContentHash::Stripe(const char* at) {
  for (int i = 0; i < 4; ++i) lanes_[i] = Round(lanes_[i], Word(at + 8 * i));
}

void ContentHash::Add(std::string_view bytes) {
  size_ += bytes.size();
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  // Bytes carried from an earlier Add are topped up to a whole stripe first; with 20 carried and a
  // piece of 5, the carry reaches 25 and the call returns with nothing striped.
  if (carried_ > 0) {
    const std::size_t taken = std::min<std::size_t>(sizeof carry_ - carried_, end - at);
    std::memcpy(carry_ + carried_, at, taken);
    carried_ += taken;
    at += taken;
    if (carried_ < sizeof carry_) return;
    Stripe(carry_);
    carried_ = 0;
  }
  // Whole stripes are hashed straight from the caller's bytes, and the 0 to 31 left over are
  // copied, since the view need not outlive the call.
  for (; end - at >= 32; at += 32) Stripe(at);
  carried_ = static_cast<std::size_t>(end - at);
  std::memcpy(carry_, at, carried_);
}

std::uint64_t ContentHash::Result() const {
  std::uint64_t hash;
  // Under 32 bytes in all, no stripe ran and the lanes are skipped; 40 bytes fed give one stripe
  // and an 8-byte tail.
  if (size_ >= 32) {
    hash =
        Rotate(lanes_[0], 1) + Rotate(lanes_[1], 7) + Rotate(lanes_[2], 12) + Rotate(lanes_[3], 18);
    for (std::uint64_t lane : lanes_) hash = (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
  } else {
    hash = kPrime5;
  }
  hash += size_;
  // The tail: what is left after the last whole stripe of 32 bytes.
  std::size_t at = 0;
  // The tail goes in as eight-byte words, then single bytes: a tail of 11 is one word and 3 bytes.
  for (; at + 8 <= carried_; at += 8) {
    hash = Rotate(hash ^ Round(0, Word(carry_ + at)), 27) * kPrime1 + kPrime4;
  }
  for (; at < carried_; ++at) {
    hash = Rotate(hash ^ (static_cast<unsigned char>(carry_[at]) * kPrime5), 11) * kPrime1;
  }
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

}  // namespace orvanta
