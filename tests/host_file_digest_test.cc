/*
 * Checks ContentDigest: the same bytes fed in random pieces, including empty ones, give the same
 * digest as one Add of them all. The digest's size counts the bytes, and flipping one bit changes
 * the digest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "host/file_digest.h"

namespace orvanta {
namespace {

FileDigest DigestOf(std::string_view bytes) {
  ContentDigest digest;
  digest.Add(bytes);
  return digest.Result();
}

// Pieces of any size, across the digest's internal blocks, give the digest of the whole; each
// byte counts.
TEST(ContentDigestTest, TheSameBytesInAnyPiecesGiveTheSameDigest) {
  // A fixed seed, so every run tests the same inputs.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(random() % 2000, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    ContentDigest digest;
    for (std::size_t at = 0; at < bytes.size();) {
      // Pieces of 0 to 299 bytes, capped at what remains.
      const std::size_t piece = std::min<std::size_t>(random() % 300, bytes.size() - at);
      digest.Add(std::string_view(bytes).substr(at, piece));
      at += piece;
    }
    EXPECT_EQ(digest.Result(), DigestOf(bytes)) << bytes.size();
    EXPECT_EQ(digest.Result().size, bytes.size());
    // An empty input has no byte to flip, and random() % 0 would divide by zero.
    if (bytes.empty()) continue;
    std::string changed = bytes;
    changed[random() % changed.size()] ^= 1;
    EXPECT_NE(DigestOf(changed), DigestOf(bytes)) << bytes.size();
  }
}

}  // namespace
}  // namespace orvanta
