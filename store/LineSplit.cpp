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
    const bool crLf =
        lineEnd + 1 < bytes.size() && data[lineEnd] == '\r' && data[lineEnd + 1] == '\n';
    return lineEnd + 1 + static_cast<std::size_t>(crLf);
}

bool CrBefore(const char* data, std::size_t at) {
    return at > 0 && data[at - 1] == '\r';
}

#ifdef TREVALO_SSE2

// The bytes go through in blocks of 64, with one bit per byte for every CR (`crs`) and LF (`lfs`).
// The bytes that end a line are every CR and every LF that does not complete a CR LF, so each of
// their bits ends exactly one line: no byte is looked at twice and there is little to branch on.
// Takes those lines of the block at `at`; returns where the next line starts.
std::size_t TakeBlock(std::string_view bytes, std::size_t at, std::uint64_t crs, std::uint64_t lfs,
                      std::size_t start, std::vector<std::string_view>& lines) {
    const std::uint64_t crBefore = CrBefore(bytes.data(), at) ? 1 : 0;
    for (std::uint64_t ends = crs | (lfs & ~(crs << 1 | crBefore)); ends != 0; ends &= ends - 1)
        start =
            TakeLine(bytes, start, at + static_cast<std::size_t>(std::countr_zero(ends)), lines);
    return start;
}

std::uint64_t Bits16(const char* at, __m128i byte) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, byte)));
}

std::uint64_t Bits64(const char* at, __m128i byte) {
    return Bits16(at, byte) | Bits16(at + 16, byte) << 16 | Bits16(at + 32, byte) << 32 |
           Bits16(at + 48, byte) << 48;
}

// Takes the lines that end in the blocks from `from` to `limit` (multiples of 64 within `bytes`);
// the current line began at `start`. Returns where the next line starts. A CR that is the last
// byte of `bytes` ends its line alone, so bytes still arriving are taken only up to before it.
std::size_t BlocksSse2(std::string_view bytes, std::size_t from, std::size_t limit,
                       std::size_t start, std::vector<std::string_view>& lines) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const char* const data = bytes.data();
    for (std::size_t at = from; at < limit; at += 64)
        start = TakeBlock(bytes, at, Bits64(data + at, cr), Bits64(data + at, lf), start, lines);
    return start;
}

#ifdef TREVALO_AVX2
__attribute__((target("avx2"))) std::uint64_t Bits64Avx2(const char* at, __m256i byte) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, byte))) |
           std::uint64_t{
               static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, byte)))}
               << 32;
}

// BlocksSse2 with 32 bytes per compare.
__attribute__((target("avx2"))) std::size_t BlocksAvx2(std::string_view bytes, std::size_t from,
                                                       std::size_t limit, std::size_t start,
                                                       std::vector<std::string_view>& lines) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const char* const data = bytes.data();
    for (std::size_t at = from; at < limit; at += 64)
        start = TakeBlock(bytes, at, Bits64Avx2(data + at, cr), Bits64Avx2(data + at, lf), start,
                          lines);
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
            if (data[at] == '\r' || (data[at] == '\n' && !CrBefore(data, at)))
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
