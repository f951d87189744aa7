// Windows-1251, the list file's text encoding, converted to and from Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trevalo::platform {

// Every byte decodes; the one byte that Windows-1251 leaves undefined (0x98) becomes U+0098, so
// nothing is lost for display.
std::u16string DecodeCp1251(std::string_view bytes);

// The byte for `ch`, or nothing when Windows-1251 cannot hold it.
std::optional<char> EncodeCp1251(char16_t ch);

// Encodes a whole text; characters without a byte are dropped.
std::string EncodeCp1251(std::u16string_view text);

}  // namespace trevalo::platform
