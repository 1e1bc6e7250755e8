// Bytes to text: UTF-8 with or without a byte-order mark, else the Cyrillic code page;
// binary and UTF-16 input refused. The code page's table is checked byte for byte.
#include "command/cp1251.h"
#include "command/text_decoding.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <string>

namespace korvalen {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string utf8;
    TextEncoding encoding;
};
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeText : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeText, GivesUtf8) {
    auto decoded = decodeText(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<DecodedText>(decoded));
    EXPECT_EQ(std::get<DecodedText>(decoded).utf8, GetParam().utf8);
    EXPECT_EQ(std::get<DecodedText>(decoded).encoding, GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeText,
    ::testing::Values(
        DecodeCase{"Ascii", "1\t2\r\n", "1\t2\r\n", TextEncoding::utf8},
        DecodeCase{"Empty", "", "", TextEncoding::utf8},
        DecodeCase{"Utf8Cyrillic", "\xD0\xB0;1\n", "\xD0\xB0;1\n", TextEncoding::utf8},
        DecodeCase{"Utf8ByteOrderMarkDropped",
                   "\xEF\xBB\xBF"
                   "1;2\n",
                   "1;2\n", TextEncoding::utf8WithBom},
        DecodeCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF", "", TextEncoding::utf8WithBom},
        DecodeCase{"Cp1251Cyrillic", "\xE0\xFF\xA8\xB8", "\xD0\xB0\xD1\x8F\xD0\x81\xD1\x91",
                   TextEncoding::cp1251},
        DecodeCase{"Cp1251NoBreakSpaceAndNumeroSign", "1\xA0\xB9", "1\xC2\xA0\xE2\x84\x96",
                   TextEncoding::cp1251},
        // One invalid byte anywhere makes the whole text CP1251, the mark included.
        DecodeCase{"MarkBeforeInvalidUtf8IsCp1251", "\xEF\xBB\xBF\xE0",
                   "\xD0\xBF\xC2\xBB\xD1\x97\xD0\xB0", TextEncoding::cp1251},
        DecodeCase{"OverlongUtf8IsCp1251", "\xC0\xB1", "\xD0\x90\xC2\xB1", TextEncoding::cp1251},
        DecodeCase{"SurrogateInUtf8IsCp1251", "\xED\xA0\x80", "\xD0\xBD\xC2\xA0\xD0\x82",
                   TextEncoding::cp1251},
        DecodeCase{"CutShortSequenceIsCp1251", "1\xD0", "1\xD0\xA0", TextEncoding::cp1251},
        // The byte with no printable character is the control U+0098, so it survives a
        // save in CP1251 (before, it became U+FFFD and a save changed the file).
        DecodeCase{"TheControlByteIsU0098", "\x98", "\xC2\x98", TextEncoding::cp1251}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotTextCase {
    const char* name;
    std::string bytes;
    NotText why;
};
void PrintTo(const NotTextCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeRefused : public ::testing::TestWithParam<NotTextCase> {};

TEST_P(DecodeRefused, SaysWhy) {
    auto decoded = decodeText(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<NotText>(decoded));
    EXPECT_EQ(std::get<NotText>(decoded), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeRefused,
    ::testing::Values(NotTextCase{"Utf16LittleEndianMark",
                                  std::string("\xFF\xFE"
                                              "1\0",
                                              4),
                                  NotText::utf16},
                      NotTextCase{"Utf16BigEndianMark",
                                  std::string("\xFE\xFF\0"
                                              "1",
                                              4),
                                  NotText::utf16},
                      NotTextCase{"NulInTheMiddle", std::string("1\t2\0\n", 5), NotText::nulByte},
                      NotTextCase{"Utf16WithoutMark", std::string("1\0\t\0", 4), NotText::nulByte}),
    [](const auto& info) { return std::string(info.param.name); });

// The C library's converter as an independent reference for every byte.
std::string iconvCp1251(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "?";
    char in = static_cast<char>(byte);
    char out[8];
    char* inp = &in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        return "";
    return std::string(out, static_cast<std::size_t>(outp - out));
}

TEST(Cp1251, EveryByteAsTheCLibraryReadsIt) {
    if (iconvCp1251('A') == "?")
        GTEST_SKIP() << "the C library has no CP1251 converter";
    for (int b = 0x01; b <= 0xFF; ++b) {
        const std::string reference = iconvCp1251(static_cast<unsigned char>(b));
        const std::string ours = cp1251ToUtf8(std::string(1, static_cast<char>(b)));
        if (reference.empty()) {
            // The C library leaves 0x98 undefined, as the code page's published table
            // does; here it is the control U+0098, as the system's own converter and Qt
            // read it (the window's saved files kept that byte), so every byte
            // round-trips.
            EXPECT_EQ(b, 0x98);
            EXPECT_EQ(ours, "\xC2\x98") << "byte " << b;
            EXPECT_EQ(utf8ToCp1251(ours), std::string(1, static_cast<char>(b))) << "byte " << b;
            continue;
        }
        EXPECT_EQ(ours, reference) << "byte " << b;
        // And back: every character the page has comes back as its byte.
        EXPECT_EQ(utf8ToCp1251(ours), std::string(1, static_cast<char>(b))) << "byte " << b;
    }
}

TEST(Cp1251, RefusesACharacterItHasNoByteFor) {
    std::string bad;
    EXPECT_FALSE(utf8ToCp1251("x = 1 \xE2\x88\x9A 2", &bad)); // a square root sign
    EXPECT_EQ(bad, "\xE2\x88\x9A");
    EXPECT_FALSE(utf8ToCp1251("\xFF", &bad)); // not UTF-8 at all
    EXPECT_EQ(bad, "\xFF");
    EXPECT_EQ(utf8ToCp1251("\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB3 3"), "\xF0\xE0\xED\xE3 3");
}

} // namespace
} // namespace korvalen
