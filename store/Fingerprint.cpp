// XXH64 with seed 0: four independent lanes of 8-byte multiply-rotate rounds over 32-byte
// stripes, then the tail and a final avalanche. Words are read in the machine's byte order (the
// fingerprint never leaves the process), which gives XXH64's values on little-endian machines.
#include "Fingerprint.h"

#include <bit>
#include <cstring>

namespace trevalo::store {
namespace {

// Hashes bytes in two stages that share the lanes and the count of bytes taken. TakeStripes
// consumes whole stripes and leaves the remainder to its caller, who must put it in front of the
// next piece or hand it to Finish. Finish works on a copy, takes any stripes still in the rest,
// then folds lanes, length and tail into one value.
constexpr std::uint64_t P1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t P3 = 0x165667B19E3779F9u;
constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63u;
constexpr std::uint64_t P5 = 0x27D4EB2F165667C5u;

std::uint64_t Read64(const char* p) {
    std::uint64_t value;
    // memcpy because p may have any alignment.
    std::memcpy(&value, p, sizeof value);
    return value;
}

std::uint64_t Read32(const char* p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t input) {
    return std::rotl(lane + input * P2, 31) * P1;
}

std::uint64_t MergeLane(std::uint64_t hash, std::uint64_t lane) {
    return (hash ^ Round(0, lane)) * P1 + P4;
}

}  // namespace

std::size_t Fingerprinter::TakeStripes(std::string_view bytes) {
    const char* p = bytes.data();
    // 70 bytes give 64 here; the last 6 are not taken.
    const std::size_t whole = bytes.size() - bytes.size() % kStripe;
    std::uint64_t v1 = lanes_[0], v2 = lanes_[1], v3 = lanes_[2], v4 = lanes_[3];
    for (const char* end = p + whole; p < end; p += kStripe) {
        v1 = Round(v1, Read64(p));
        v2 = Round(v2, Read64(p + 8));
        v3 = Round(v3, Read64(p + 16));
        v4 = Round(v4, Read64(p + 24));
    }
    lanes_[0] = v1, lanes_[1] = v2, lanes_[2] = v3, lanes_[3] = v4;
    taken_ += whole;
    return whole;
}

std::uint64_t Fingerprinter::Finish(std::string_view rest) const {
    Fingerprinter all = *this;
    const std::size_t whole = all.TakeStripes(rest);
    const char* p = rest.data() + whole;
    const char* const end = rest.data() + rest.size();

    std::uint64_t hash;
    // Without a whole stripe the lanes have seen no input, so a constant starts the hash instead.
    if (all.taken_ > 0) {
        const std::uint64_t* v = all.lanes_;
        hash = std::rotl(v[0], 1) + std::rotl(v[1], 7) + std::rotl(v[2], 12) + std::rotl(v[3], 18);
        for (const std::uint64_t lane : all.lanes_) hash = MergeLane(hash, lane);
    } else {
        hash = P5;
    }
    // The total length goes in: 64 bytes taken and 6 left add 70.
    hash += all.taken_ + static_cast<std::uint64_t>(end - p);

    // The tail goes in ever smaller steps: 15 bytes take one step of 8, one of 4 and three of 1.
    for (; end - p >= 8; p += 8) hash = std::rotl(hash ^ Round(0, Read64(p)), 27) * P1 + P4;
    if (end - p >= 4) {
        hash = std::rotl(hash ^ (Read32(p) * P1), 23) * P2 + P3;
        p += 4;
    }
    // The cast keeps bytes above 127 from being sign-extended where char is signed.
    for (; p < end; ++p) hash = std::rotl(hash ^ (static_cast<unsigned char>(*p) * P5), 11) * P1;

    // Each shift feeds high bits into the low ones, which the multiplications alone cannot do.
    hash ^= hash >> 33;
    hash *= P2;
    hash ^= hash >> 29;
    hash *= P3;
    hash ^= hash >> 32;
    return hash;
}

}  // namespace trevalo::store
