// Line splitting: 64 bytes per step where the processor has SSE2 (compared 32 at a time when it
// has AVX2), memchr elsewhere.
#include "LineSplit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TREVALO_SSE2 1
#endif
#if defined(TREVALO_SSE2) && defined(__GNUC__)
#include <immintrin.h>
#define TREVALO_AVX2 1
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

// Takes the lines that end in the blocks from `from` to `limit` (multiples of 64 within `bytes`);
// the current line began at `start`. Returns where the next line starts. A CR that is the last
// byte of `bytes` ends its line alone, so bytes still arriving are taken only up to before it.
std::size_t BlocksSse2(std::string_view bytes, std::size_t from, std::size_t limit,
                       std::size_t start, std::vector<std::string_view>& lines) {
    for (std::size_t at = from; at < limit; at += 64)
        start = TakeBlock(bytes, at, Breaks64Sse2(bytes.data() + at), start, lines);
    return start;
}

#ifdef TREVALO_AVX2
__attribute__((target("avx2"))) std::uint64_t Breaks32(const char* at) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i breaks = _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\r')),
                                           _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n')));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(breaks));
}

// BlocksSse2 with 32 bytes per compare.
__attribute__((target("avx2"))) std::size_t BlocksAvx2(std::string_view bytes, std::size_t from,
                                                       std::size_t limit, std::size_t start,
                                                       std::vector<std::string_view>& lines) {
    for (std::size_t at = from; at < limit; at += 64) {
        const char* const block = bytes.data() + at;
        start = TakeBlock(bytes, at, Breaks32(block) | Breaks32(block + 32) << 32, start, lines);
    }
    return start;
}
#endif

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

using Blocks = std::size_t (*)(std::string_view, std::size_t, std::size_t, std::size_t,
                               std::vector<std::string_view>&);

Blocks BlocksFor(LineScan scan) {
    switch (scan) {
#ifdef TREVALO_SSE2
        case LineScan::Sse2:
            return BlocksSse2;
#endif
#ifdef TREVALO_AVX2
        case LineScan::Avx2:
            return BlocksAvx2;
#endif
        default:
            return nullptr;
    }
}

LineScan BestScan() {
    static const LineScan best = AvailableLineScans().back();
    return best;
}

}  // namespace

std::vector<LineScan> AvailableLineScans() {
    std::vector<LineScan> scans{LineScan::Portable};
#ifdef TREVALO_SSE2
    scans.push_back(LineScan::Sse2);
#endif
#ifdef TREVALO_AVX2
    if (__builtin_cpu_supports("avx2")) scans.push_back(LineScan::Avx2);
#endif
    return scans;
}

LineSplitter::LineSplitter(std::size_t expected) : LineSplitter(BestScan(), expected) {}

LineSplitter::LineSplitter(LineScan scan, std::size_t expected) : scan_(scan) {
    lines_.reserve(expected);
}

void LineSplitter::Take(std::string_view arrived) {
    const Blocks blocks = BlocksFor(scan_);
    // Whole blocks only, and not the last byte: it may be a CR whose LF has not arrived yet.
    const std::size_t limit = arrived.empty() ? 0 : (arrived.size() - 1) / 64 * 64;
    if (blocks == nullptr || limit <= scanned_) return;
    start_ = blocks(arrived, scanned_, limit, start_, lines_);
    scanned_ = limit;
}

void LineSplitter::Restart() {
    lines_.clear();
    start_ = 0;
    scanned_ = 0;
}

std::vector<std::string_view> LineSplitter::Finish(std::string_view bytes) {
    const Blocks blocks = BlocksFor(scan_);
    if (blocks == nullptr) {
        SplitPortable(bytes, lines_);
    } else {
        const std::size_t size = bytes.size();
        const std::size_t whole = size / 64 * 64;
        std::size_t start = blocks(bytes, scanned_, whole, start_, lines_);
        const char* const data = bytes.data();
        for (std::size_t at = whole; at < size; ++at)
            if ((data[at] == '\r' || data[at] == '\n') && at >= start)
                start = TakeLine(bytes, start, at, lines_);
        if (start < size) lines_.push_back(bytes.substr(start));
    }
    auto lines = std::exchange(lines_, {});
    Restart();
    return lines;
}

std::vector<std::string_view> SplitLineViews(std::string_view bytes, LineScan scan,
                                             std::size_t expected) {
    return LineSplitter(scan, expected).Finish(bytes);
}

std::vector<std::string_view> SplitLineViews(std::string_view bytes, std::size_t expected) {
    return LineSplitter(expected).Finish(bytes);
}

}  // namespace trevalo::store
