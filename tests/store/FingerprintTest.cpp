// The fingerprint: XXH64's published values, the same result piece by piece as in one go, and a
// different result for every one-byte change.
#include "store/Fingerprint.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>

namespace trevalo::store {
namespace {

TEST(FingerprintTest, GivesXxh64sValues) {
    // GTEST_SKIP returns from the test, so the values below are compared only on little-endian
    // machines.
    if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "big-endian";
    EXPECT_EQ(Fingerprint(""), 0xEF46DB3751D8E999u);
    EXPECT_EQ(Fingerprint("a"), 0xD24EC4F1A98C6E5Bu);
    EXPECT_EQ(Fingerprint("abc"), 0x44BC2CF5AD770999u);
}

TEST(FingerprintTest, PiecesGiveTheSameAsOneGo) {
    std::string bytes;
    // Without i / 13 the bytes would repeat every 256.
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 13));
    for (const std::size_t size : {0u, 3u, 31u, 32u, 33u, 64u, 100u, 1000u}) {
        const std::string_view all(bytes.data(), size);
        for (const std::size_t piece : {1u, 5u, 32u, 40u, 96u}) {
            SCOPED_TRACE(std::to_string(size) + " bytes in pieces of " + std::to_string(piece));
            Fingerprinter fingerprinter;
            std::string carried;
            // Bytes short of a whole stripe stay in carried and go in front of the next piece.
            // With 32-byte stripes, 100 bytes in pieces of 40 leave 8, 16, then 4 for Finish. Size
            // 0 skips the loop, so Finish alone gives the result.
            for (std::size_t at = 0; at < size; at += piece) {
                carried += all.substr(at, piece);
                carried.erase(0, fingerprinter.TakeStripes(carried));
                EXPECT_LT(carried.size(), Fingerprinter::kStripe);
            }
            EXPECT_EQ(fingerprinter.Finish(carried), Fingerprint(all));
        }
    }
}

TEST(FingerprintTest, EveryOneByteChangeGivesAnotherFingerprint) {
    const std::string bytes(200, 'a');
    // Starting with the unchanged bytes' fingerprint makes insert fail on a match with the
    // original as well as with an earlier change.
    std::set<std::uint64_t> seen{Fingerprint(bytes)};
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] = 'b';
        EXPECT_TRUE(seen.insert(Fingerprint(changed)).second) << at;
    }
    EXPECT_NE(Fingerprint(bytes), Fingerprint(bytes + '\0'));
    // Dropping one of 200 equal letters changes nothing but the length.
    EXPECT_NE(Fingerprint(bytes.substr(1)), Fingerprint(bytes));
}

}  // namespace
}  // namespace trevalo::store
