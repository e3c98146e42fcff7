/*
 * Builds a bounded read and a digest on ReadFileInPieces, taking the file piece by piece.
 */
#include "host/host_services.h"

namespace orvanta {
BoundedRead ReadFileUpTo(FileSystem& files, const std::string& path, std::size_t most) {
  BoundedRead read;
  files.ReadFileInPieces(path, [&](std::string_view piece) {
    // With most set to 10 and 8-byte pieces, the first piece is kept whole, and the second is cut
    // to 2 bytes and ends the reading.
    read.cut = piece.size() > most - read.bytes.size();
    read.bytes.append(piece.substr(0, most - read.bytes.size()));
    return !read.cut;
  });
  return read;
}

FileDigest DigestFile(FileSystem& files, const std::string& path) {
  ContentDigest digest;
  files.ReadFileInPieces(path, [&](std::string_view piece) {
    digest.Add(piece);
    return true;
  });
  return digest.Result();
}

}  // namespace orvanta
