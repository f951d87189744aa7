// XXH64 with seed 0 through xxhash's streaming interface, compiled in (XXH_INLINE_ALL): nothing
// is linked, so the Windows build needs only the same header.
#include "Fingerprint.h"

#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace trevalo::store {
namespace {

XXH64_state_t Load(const unsigned char* bytes) {
    XXH64_state_t state;
    std::memcpy(&state, bytes, sizeof state);
    return state;
}

}  // namespace

Fingerprinter::Fingerprinter() {
    static_assert(sizeof(XXH64_state_t) == kStateSize &&
                  alignof(XXH64_state_t) <= alignof(std::uint64_t));
    XXH64_state_t state;
    XXH64_reset(&state, 0);
    std::memcpy(state_, &state, sizeof state);
}

std::size_t Fingerprinter::TakeStripes(std::string_view bytes) {
    const std::size_t whole = bytes.size() / kStripe * kStripe;
    XXH64_state_t state = Load(state_);
    XXH64_update(&state, bytes.data(), whole);
    std::memcpy(state_, &state, sizeof state);
    return whole;
}

std::uint64_t Fingerprinter::Finish(std::string_view rest) const {
    XXH64_state_t state = Load(state_);
    XXH64_update(&state, rest.data(), rest.size());
    return XXH64_digest(&state);
}

}  // namespace trevalo::store
