// Windows-1251 conversion: the list file's bytes must survive decoding and encoding unchanged.
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trevalo::platform {
namespace {

// Checks the conversion both ways: the full byte range goes to UTF-16 and back, chosen bytes must
// give chosen characters, and characters with no byte are refused.
TEST(Cp1251Test, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));

    const std::u16string text = DecodeCp1251(all);
    // Fatal because the loop below indexes text by byte value, so a shorter result must stop here.
    ASSERT_EQ(text.size(), all.size());
    EXPECT_EQ(EncodeCp1251(text), all);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(EncodeCp1251(text[b]), static_cast<char>(b)) << "byte " << b;
    }
}

TEST(Cp1251Test, DecodesToTheCodePagesCharacters) {
    const struct {
        unsigned char byte;
        char16_t ch;
    } cases[] = {
        {0x41, u'A'},      {0xC0, u'А'},      {0xDF, u'Я'},      {0xE0, u'а'}, {0xFF, u'я'},
        {0xA8, u'Ё'},      {0xB8, u'ё'},      {0x88, u'€'},      {0xB9, u'№'}, {0x80, u'Ђ'},
        {0x98, u'\u0098'}, {0xA0, u'\u00A0'}, {0xAD, u'\u00AD'}, {0x96, u'–'}, {0x00, u'\0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCp1251(std::string(1, static_cast<char>(c.byte))), std::u16string(1, c.ch))
            << "byte " << int(c.byte);
    }
    EXPECT_EQ(DecodeCp1251("\xCF\xEE\xF7\xF2\xE0 mail"), u"Почта mail");
}

TEST(Cp1251Test, CharactersOutsideTheCodePageAreRefused) {
    // U+0080 and U+0099 are refused although byte 0x98 pairs with U+0098, so control codes do not
    // pass through in general.
    for (char16_t ch : {u'ä', u'\u0080', u'\u0099', u'Ω', u'\u0492', u'\xD83D', u'\xFFFD'}) {
        EXPECT_EQ(EncodeCp1251(ch), std::nullopt) << "U+" << std::hex << int(ch);
    }
    // In a string, a character without a byte is dropped: ä and both halves of the emoji vanish,
    // leaving four bytes.
    EXPECT_EQ(EncodeCp1251(u"Aä€Б😀z"), "A\x88\xC1z");
}

}  // namespace
}  // namespace trevalo::platform
