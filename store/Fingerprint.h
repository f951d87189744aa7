// A fast 64-bit fingerprint of a file's bytes (XXH64, from xxhash), to tell whether content has
// changed when the file system's times cannot tell. It can be taken in one go or piece by piece
// as a file is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trevalo::store {

class Fingerprinter final {
public:
    // XXH64 consumes its input in stripes of this many bytes.
    static constexpr std::size_t kStripe = 32;

    Fingerprinter();

    // Takes the whole stripes at the start of `bytes`; returns how many bytes that was.
    std::size_t TakeStripes(std::string_view bytes);
    // The fingerprint of all bytes taken followed by `rest`.
    std::uint64_t Finish(std::string_view rest) const;

private:
    // XXH64's streaming state, held as bytes so that this header needs no xxhash.h; its size is
    // checked against xxhash's where it is used.
    static constexpr std::size_t kStateSize = 88;
    alignas(std::uint64_t) unsigned char state_[kStateSize];
};

inline std::uint64_t Fingerprint(std::string_view bytes) {
    return Fingerprinter().Finish(bytes);
}

}  // namespace trevalo::store
