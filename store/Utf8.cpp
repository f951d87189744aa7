/*
 * Checks, cuts and builds UTF-8 text and converts it to and from Windows-1251. FirstNonUtf8,
 * FirstCodePoints and Utf8ToCp1251 step through the text by the lengths DecodeAt returns, and each
 * answers a length of 0 in its own way: by reporting the place, by counting one byte, or by
 * refusing the text. AppendUtf8 is the encoding side, used by Cp1251ToUtf8.
 */
#include "Utf8.h"

#include "platform/Cp1251.h"

namespace trevalo::store {
namespace {

// Decodes the sequence at `at`; its length is 0 when it is not well-formed.
struct Decoded {
    std::uint32_t code;
    std::size_t length;
};

// `at` must lie inside the text. For D0 96 the lead gives 0x10, and the next byte makes it (0x10
// << 6) | 0x16 = 0x416.
Decoded DecodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The smallest code that needs this length; a lower one is an overlong form, as C0 80 for
    // zero, and is refused at the end.
    std::uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    // Must come before the loop, which would otherwise read past a sequence cut off by the text's
    // end.
    if (at + length > text.size()) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < least || !IsScalarValue(code)) return {0, 0};
    return {code, length};
}

}  // namespace

bool IsScalarValue(std::uint32_t code) {
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

std::optional<std::size_t> FirstNonUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded decoded = DecodeAt(text, i);
        if (decoded.length == 0) return i;
        i += decoded.length;
    }
    return std::nullopt;
}

// Does not check `code`: a surrogate would come out as three bytes that DecodeAt refuses. 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string_view FirstCodePoints(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        const std::size_t length = DecodeAt(text, at).length;
        // A malformed byte counts as one code point, so the loop always advances and the cut never
        // splits a well-formed sequence.
        at += length == 0 ? 1 : length;
    }
    return text.substr(0, at);
}

Cp1251Result Utf8ToCp1251(std::string_view text) {
    Cp1251Result result;
    result.bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded decoded = DecodeAt(text, i);
        // The limit comes before the cast, which would turn 0x10041 into 0x41, an "A".
        const std::optional<char> byte =
            decoded.length != 0 && decoded.code <= 0xFFFF
                ? platform::EncodeCp1251(static_cast<char16_t>(decoded.code))
                : std::nullopt;
        if (!byte) {
            // `bytes` keeps what was converted before the refused character.
            result.refused = decoded.length == 0 ? 0xFFFD : decoded.code;
            return result;
        }
        result.bytes.push_back(*byte);
        i += decoded.length;
    }
    return result;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char16_t unit : platform::DecodeCp1251(bytes)) AppendUtf8(out, unit);
    return out;
}

}  // namespace trevalo::store
