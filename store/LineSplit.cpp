// Line splitting: 64 bytes per step where the processor has SSE2, memchr elsewhere.
#include "LineSplit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TREVALO_SSE2 1
#endif

namespace trevalo::store {
namespace {

// Adds the line from `start` ending at `lineEnd` (a CR or LF, or the end) and returns where the
// next line starts.
std::size_t TakeLine(std::string_view bytes, std::size_t start, std::size_t lineEnd,
                     std::vector<std::string_view>& lines) {
    const char* const data = bytes.data();
    lines.emplace_back(data + start, lineEnd - start);
    // Both bytes are compared at once: a branch on the first would be mispredicted whenever the
    // file mixes line ends.
    const bool crLf =
        lineEnd + 1 < bytes.size() && ((data[lineEnd] == '\r') & (data[lineEnd + 1] == '\n'));
    return lineEnd + 1 + static_cast<std::size_t>(crLf);
}

#ifdef TREVALO_SSE2

// The bytes go through in blocks of 64 with one bit per CR or LF (`breaks`). Each bit ends a line
// unless it lies before the line being taken began: that is the LF of a CR LF, whose CR ended the
// line. One bit for both bytes halves the compares' results to gather, which is most of the scan.
// Takes those lines of the block at `at`; returns where the next line starts.
std::size_t TakeBlock(std::string_view bytes, std::size_t at, std::uint64_t breaks,
                      std::size_t start, std::vector<std::string_view>& lines) {
    for (; breaks != 0; breaks &= breaks - 1) {
        const std::size_t lineEnd = at + static_cast<std::size_t>(std::countr_zero(breaks));
        if (lineEnd >= start) start = TakeLine(bytes, start, lineEnd, lines);
    }
    return start;
}

std::uint64_t Breaks16(const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                        _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(breaks));
}

std::uint64_t Breaks64Sse2(const char* at) {
    return Breaks16(at) | Breaks16(at + 16) << 16 | Breaks16(at + 32) << 32 |
           Breaks16(at + 48) << 48;
}

// Out of line: inlined into SplitLineViews, GCC keeps the size on the stack and the split slows
// down (bench/README.md).
[[gnu::noinline]] void SplitSse2(std::string_view bytes, std::vector<std::string_view>& lines) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    const std::size_t whole = size / 64 * 64;
    std::size_t start = 0;
    for (std::size_t at = 0; at < whole; at += 64)
        start = TakeBlock(bytes, at, Breaks64Sse2(data + at), start, lines);
    for (std::size_t at = whole; at < size; ++at)
        if ((data[at] == '\r' || data[at] == '\n') && at >= start)
            start = TakeLine(bytes, start, at, lines);
    if (start < size) lines.push_back(bytes.substr(start));
}

constexpr LineScan kFastest = LineScan::Sse2;

#else

constexpr LineScan kFastest = LineScan::Portable;

#endif  // TREVALO_SSE2

void SplitPortable(std::string_view bytes, std::vector<std::string_view>& lines) {
    const std::size_t size = bytes.size();
    // The next CR and LF are remembered, so lone CRs or LFs never make the search for the other
    // one run over the same bytes again.
    auto next = [&](char c, std::size_t from) {
        const void* hit = std::memchr(bytes.data() + from, c, size - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) : size;
    };
    std::size_t start = 0;
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    while (start < size) {
        if (cr < start) cr = next('\r', start);
        if (lf < start) lf = next('\n', start);
        start = TakeLine(bytes, start, std::min(cr, lf), lines);
    }
}

}  // namespace

std::vector<LineScan> AvailableLineScans() {
    std::vector<LineScan> scans{LineScan::Portable};
    if (kFastest != LineScan::Portable) scans.push_back(kFastest);
    return scans;
}

std::vector<std::string_view> SplitLineViews(std::string_view bytes, [[maybe_unused]] LineScan scan,
                                             std::size_t expected) {
    std::vector<std::string_view> lines;
    lines.reserve(expected);
#ifdef TREVALO_SSE2
    if (scan == LineScan::Sse2) {
        SplitSse2(bytes, lines);
        return lines;
    }
#endif
    SplitPortable(bytes, lines);
    return lines;
}

std::vector<std::string_view> SplitLineViews(std::string_view bytes, std::size_t expected) {
    return SplitLineViews(bytes, kFastest, expected);
}

}  // namespace trevalo::store
