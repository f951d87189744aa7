// A fast 64-bit fingerprint of a file's bytes (XXH64), to tell whether content has changed when
// the file system's times cannot tell. It can be taken in one go or piece by piece as a file is
// read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trevalo::store {

class Fingerprinter final {
public:
    static constexpr std::size_t kStripe = 32;

    // Takes the whole stripes at the start of `bytes`; returns how many bytes that was.
    std::size_t TakeStripes(std::string_view bytes);
    // The fingerprint of all bytes taken followed by `rest`.
    std::uint64_t Finish(std::string_view rest) const;

private:
    std::uint64_t lanes_[4] = {0x9E3779B185EBCA87u + 0xC2B2AE3D27D4EB4Fu, 0xC2B2AE3D27D4EB4Fu, 0,
                               0 - 0x9E3779B185EBCA87u};
    std::uint64_t taken_ = 0;
};

inline std::uint64_t Fingerprint(std::string_view bytes) {
    Fingerprinter fingerprinter;
    return fingerprinter.Finish(bytes);
}

}  // namespace trevalo::store
