// UTF-8 as the bookmark files and the command line carry it: checked, read and written one code
// point at a time, and converted to and from the list's Windows-1251.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trevalo::store {

// The offset of the first byte that does not start a well-formed UTF-8 sequence (no overlong
// forms, surrogates or values past U+10FFFF); nothing when all of `text` is UTF-8.
std::optional<std::size_t> FirstNonUtf8(std::string_view text);

bool IsScalarValue(std::uint32_t code);
void AppendUtf8(std::string& out, std::uint32_t code);

// Well-formed UTF-8 `text` cut to its first `count` code points.
std::string_view FirstCodePoints(std::string_view text, std::size_t count);

// Windows-1251 bytes for well-formed UTF-8 `text`, or the first code point the code page cannot
// hold.
struct Cp1251Result {
    std::string bytes;
    std::optional<std::uint32_t> refused;
};
Cp1251Result Utf8ToCp1251(std::string_view text);
std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace trevalo::store
