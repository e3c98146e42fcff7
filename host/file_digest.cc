#include "host/file_digest.h"

#include <new>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace orvanta {

// The state is aligned beyond what plain allocation gives; xxHash aligns it itself, so that no
// aligned allocation of the C runtime is needed.
struct ContentDigest::State {
  State() : xxh3(XXH3_createState()) {
    if (xxh3 == nullptr) throw std::bad_alloc();
  }
  ~State() { XXH3_freeState(xxh3); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  XXH3_state_t* xxh3;
};

ContentDigest::ContentDigest() : state_(std::make_unique<State>()) {
  XXH3_64bits_reset(state_->xxh3);
}

ContentDigest::~ContentDigest() = default;

void ContentDigest::Add(std::string_view bytes) {
  XXH3_64bits_update(state_->xxh3, bytes.data(), bytes.size());
  size_ += bytes.size();
}

FileDigest ContentDigest::Result() const { return {size_, XXH3_64bits_digest(state_->xxh3)}; }

}  // namespace orvanta
