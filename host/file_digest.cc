#include "host/file_digest.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace orvanta {

struct ContentDigest::State {
  XXH3_state_t xxh3;
};

ContentDigest::ContentDigest() : state_(std::make_unique<State>()) {
  XXH3_64bits_reset(&state_->xxh3);
}

ContentDigest::~ContentDigest() = default;

void ContentDigest::Add(std::string_view bytes) {
  XXH3_64bits_update(&state_->xxh3, bytes.data(), bytes.size());
  size_ += bytes.size();
}

FileDigest ContentDigest::Result() const { return {size_, XXH3_64bits_digest(&state_->xxh3)}; }

}  // namespace orvanta
