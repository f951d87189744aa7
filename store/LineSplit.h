// Splitting a list file's bytes into lines. After reading the file, loading a long list is mostly
// this scan, so on x86-64 it looks at 64 bytes per step. The portable form is kept for other
// processors and as the reference the fast one is tested against.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace trevalo::store {

// The ways of scanning, which give the same lines: memchr (any processor) and 16 bytes per compare
// (SSE2, every x86-64 processor).
enum class LineScan { Portable, Sse2 };

// Those this build can run, the fastest last.
std::vector<LineScan> AvailableLineScans();

// The lines of `bytes`, pointing into them. Line ends are CR LF, a lone CR or a lone LF; a final
// line end adds no empty line; zero bytes are ordinary bytes. `expected`: how many lines to make
// room for.
std::vector<std::string_view> SplitLineViews(std::string_view bytes, std::size_t expected = 0);
std::vector<std::string_view> SplitLineViews(std::string_view bytes, LineScan scan,
                                             std::size_t expected = 0);

}  // namespace trevalo::store
