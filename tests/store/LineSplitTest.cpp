// Splitting bytes into lines: every scan this build runs gives the lines the plain memchr scan
// gives, around the 64-byte blocks the fast scan works in above all.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "store/LineSplit.h"

namespace trevalo::store {
namespace {

std::vector<std::string> Copies(const std::vector<std::string_view>& lines) {
    return {lines.begin(), lines.end()};
}

const char* Name(LineScan scan) {
    switch (scan) {
        case LineScan::Portable:
            return "portable";
        case LineScan::Sse2:
            return "SSE2";
    }
    return "?";
}

TEST(LineSplitTest, LineEndsAtTheEdgesOfABlock) {
    const std::string a63(63, 'a');
    const std::string a64(64, 'a');
    // Each edge case is followed by more bytes, so that it falls between two whole blocks.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {a63 + "\r\n" + a64, {a63, a64}},        // CR LF across two blocks
        {a63 + "\r" + a64, {a63, a64}},          // a lone CR ends a block
        {a63 + "\r", {a63}},                     // ... and the bytes
        {a64 + "\n" + a64, {a64, a64}},          // LF opens a block, no CR before it
        {a63 + "\r\r\n" + a64, {a63, "", a64}},  // CR, then CR LF across the edge
        {a64 + a63 + "\r\n", {a64 + a63}},       // the last CR LF straddles 128
        {a64, {a64}},                            // no line end at all
        {std::string(64, '\n'), std::vector<std::string>(64, "")},
        {std::string(64, '\r'), std::vector<std::string>(64, "")},
        {[] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\r\n";
             return s;
         }(),
         std::vector<std::string>(40, "")},
        {std::string("x\0\r\n\0", 5), {std::string("x\0", 2), std::string("\0", 1)}},
    };
    for (const LineScan scan : AvailableLineScans())
        for (const auto& c : cases)
            EXPECT_EQ(Copies(SplitLineViews(c.bytes, scan)), c.lines)
                << Name(scan) << " on " << testing::PrintToString(c.bytes);
}

TEST(LineSplitTest, EveryScanAgreesWithTheMemchrScanOnRandomBytes) {
    std::mt19937 random(20261215);
    const char alphabet[] = {'\r', '\n', 'a', '|', ' ', '\0', '\xE0'};
    const auto scans = AvailableLineScans();
    for (int round = 0; round < 20'000; ++round) {
        std::string bytes(random() % 300, ' ');
        const unsigned breaks = random() % 4;  // how often line ends come
        for (char& c : bytes)
            c = random() % 8 < breaks ? alphabet[random() % 2] : alphabet[2 + random() % 5];
        const auto expected = SplitLineViews(bytes, LineScan::Portable);
        for (const LineScan scan : scans) {
            const auto lines = SplitLineViews(bytes, scan);
            ASSERT_EQ(lines, expected) << Name(scan) << " on " << testing::PrintToString(bytes);
            for (const auto line : lines)  // views into the bytes, not copies
                ASSERT_TRUE(line.empty() ||
                            (line.data() >= bytes.data() &&
                             line.data() + line.size() <= bytes.data() + bytes.size()));
        }
    }
}

}  // namespace
}  // namespace trevalo::store
