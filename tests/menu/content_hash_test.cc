#include "menu/content_hash.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orvanta {
namespace {

// The hash of the bytes given in one piece.
std::uint64_t HashOf(std::string_view bytes) {
  ContentHash hash;
  hash.Add(bytes);
  return hash.Result();
}

std::string Bytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 7 + 3));
  return bytes;
}

// The hashes that settings files written by earlier versions hold: reading them back relies on
// the same bytes still giving the same hash.
TEST(ContentHashTest, GivesTheHashesEarlierRunsKept) {
  const struct {
    std::size_t size;
    std::uint64_t hash;
  } cases[] = {
      {0, 0xef46db3751d8e999},   {1, 0x1f25c8d0bc1f4bb6},    {7, 0x17b2c34582843e43},
      {8, 0xdab99d95c6f90092},   {31, 0x0da5296fbfc0d246},   {32, 0x23c3c17ef790fd97},
      {33, 0x50a7cfc7ba588784},  {63, 0x5eb91852710222ba},   {64, 0x0eb64b3ef6eeb01f},
      {100, 0x1f0b51b74f312b3f}, {1000, 0x5f235fa033f1a3fb},
  };
  for (const auto& c : cases) EXPECT_EQ(HashOf(Bytes(1000).substr(0, c.size)), c.hash) << c.size;
}

TEST(ContentHashTest, TheSameBytesInAnyPiecesGiveTheSameHash) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const std::string bytes = Bytes(random() % 300);
    ContentHash hash;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t piece = std::min<std::size_t>(random() % 40, bytes.size() - at);
      hash.Add(std::string_view(bytes).substr(at, piece));
      at += piece;
    }
    EXPECT_EQ(hash.Result(), HashOf(bytes)) << bytes.size();
  }
}

}  // namespace
}  // namespace orvanta
