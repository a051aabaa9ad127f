#include "TextEncoding.h"

namespace tessaly::interchange {

namespace {

bool Between(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// GB2312's rows of symbols (lead byte A1–A9) and of Chinese characters (B0–F7), each with trail
// bytes A1–FE: what a Chinese text in GBK almost always consists of.
bool IsCommonGbkPair(unsigned char lead, unsigned char trail) {
    return (Between(lead, 0xA1, 0xA9) || Between(lead, 0xB0, 0xF7)) && Between(trail, 0xA1, 0xFE);
}

// Read as GBK, the sample holds only ASCII and common characters (a pair cut by the sample's end
// is left out).
bool IsPlausibleGbk(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) continue;
        if (i + 1 == bytes.size()) return true;
        if (!IsCommonGbkPair(lead, static_cast<unsigned char>(bytes[++i]))) return false;
    }
    return true;
}

} // namespace

bool IsValidUtf8(std::string_view bytes, bool cutAtEnd) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        // The allowed range of the second byte rules out overlong forms, surrogates and code
        // points above U+10FFFF; every further byte is 80–BF.
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80)
            length = 1;
        else if (Between(c, 0xC2, 0xDF))
            length = 2;
        else if (c == 0xE0)
            length = 3, low = 0xA0;
        else if (c == 0xED)
            length = 3, high = 0x9F;
        else if (Between(c, 0xE1, 0xEF))
            length = 3;
        else if (c == 0xF0)
            length = 4, low = 0x90;
        else if (c == 0xF4)
            length = 4, high = 0x8F;
        else if (Between(c, 0xF1, 0xF3))
            length = 4;
        else
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k == bytes.size()) return cutAtEnd;
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? !Between(next, low, high) : !Between(next, 0x80, 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

TextEncoding GuessEncoding(std::string_view sample) {
    return IsValidUtf8(sample, true) && !IsPlausibleGbk(sample) ? TextEncoding::Utf8
                                                                : TextEncoding::Gbk;
}

} // namespace tessaly::interchange
