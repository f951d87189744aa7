// Splitting a list file's bytes into lines. After reading the file, loading a long list is mostly
// this scan, so on x86-64 it looks at 64 bytes per step. The portable form is kept for other
// processors and as the reference the fast one is tested against.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace trevalo::store {

// The lines of `bytes`, pointing into them. Line ends are CR LF, a lone CR or a lone LF; a final
// line end adds no empty line; zero bytes are ordinary bytes. `expected`: how many lines to make
// room for. Uses the fastest scan the processor allows.
std::vector<std::string_view> SplitLineViews(std::string_view bytes, std::size_t expected = 0);

// The ways of scanning, which all give the same lines: memchr (any processor), 16 bytes per
// compare (SSE2) and 32 (AVX2).
enum class LineScan { Portable, Sse2, Avx2 };

// Those this processor can run, the fastest last.
std::vector<LineScan> AvailableLineScans();

std::vector<std::string_view> SplitLineViews(std::string_view bytes, LineScan scan,
                                             std::size_t expected = 0);

// Splits bytes that arrive piece by piece, as a file is read, so that most of the work is done
// while the rest is still coming. Gives the lines SplitLineViews gives for the complete bytes.
class LineSplitter final {
public:
    explicit LineSplitter(std::size_t expected = 0);  // the fastest scan
    LineSplitter(LineScan scan, std::size_t expected);

    // `arrived`: all bytes so far, from the same start every time. Takes the lines known to be
    // complete (the memchr scan waits for Finish).
    void Take(std::string_view arrived);

    // Forgets what was taken, for when the bytes have moved.
    void Restart();

    // `bytes`: all of them. The lines, pointing into `bytes`; the splitter is then empty.
    std::vector<std::string_view> Finish(std::string_view bytes);

private:
    LineScan scan_;
    std::vector<std::string_view> lines_;
    std::size_t start_ = 0;    // where the line being taken began
    std::size_t scanned_ = 0;  // the bytes before this were taken
};

}  // namespace trevalo::store
