#include "GbkCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace tessaly::interchange {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One conversion descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` and appends to `out`. At a byte sequence that cannot be converted, calls
    // onBad(remaining input, out), which appends its substitute and returns how many input bytes
    // it consumed, or 0 to give up (the result is then false).
    template <typename OnBad> bool Run(std::string_view in, std::string& out, OnBad onBad) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int err = errno;
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc != static_cast<std::size_t>(-1)) continue;
            if (err == E2BIG) continue;
            const std::size_t used = onBad(std::string_view(src, srcLeft), out);
            if (used == 0) return false;
            src += used;
            srcLeft -= used;
        }
        return true;
    }

private:
    iconv_t cd_;
};

Converter& ToGb18030() {
    thread_local Converter c("GB18030", "UTF-8");
    return c;
}

Converter& FromGb18030() {
    thread_local Converter c("UTF-8", "GB18030");
    return c;
}

// The two-byte characters, read once through iconv a lead byte at a time: most of a record file
// is ASCII and two-byte characters, and one iconv call per field costs more than the field.
class PairTable {
public:
    // Appends the UTF-8 of the pair; false when the pair is no two-byte character (a four-byte
    // sequence, the euro byte, an invalid or cut pair), which only iconv reads.
    bool Append(unsigned char lead, unsigned char trail, std::string& out) {
        if (lead < kFirstLead || lead == 0xFF || trail < kFirstTrail || trail == 0xFF) return false;
        Row& row = rows_[lead - kFirstLead];
        if (!row.read) Read(lead, row);
        const Entry& e = row.entries[trail - kFirstTrail];
        if (e.size == 0) return false;
        out.append(e.utf8, e.size);
        return true;
    }

private:
    static constexpr unsigned char kFirstLead = 0x81;
    static constexpr unsigned char kFirstTrail = 0x40;
    static constexpr int kTrails = 0xFF - kFirstTrail;
    struct Entry {
        char utf8[3];
        unsigned char size = 0; // 0: not a two-byte character
    };
    struct Row {
        bool read = false;
        Entry entries[kTrails];
    };

    void Read(unsigned char lead, Row& row) {
        for (int t = 0; t < kTrails; ++t) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(kFirstTrail + t)};
            std::string utf8;
            const bool ok = FromGb18030().Run(std::string_view(pair, 2), utf8,
                                              [](std::string_view, std::string&) { return 0; });
            if (ok && !utf8.empty() && utf8.size() <= sizeof row.entries[t].utf8) {
                std::copy(utf8.begin(), utf8.end(), row.entries[t].utf8);
                row.entries[t].size = static_cast<unsigned char>(utf8.size());
            }
        }
        row.read = true;
    }

    Row rows_[0xFF - kFirstLead];
};

// ASCII and two-byte characters through the table, appended to `out`; false when another
// sequence occurs.
bool AppendPairs(std::string_view bytes, std::string& out) {
    // On the heap: a thread that reads no GBK text does not carry the table.
    thread_local std::unique_ptr<PairTable> table;
    if (!table) table = std::make_unique<PairTable>();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (i + 1 < bytes.size() &&
                   table->Append(c, static_cast<unsigned char>(bytes[i + 1]), out)) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::string EncodeGbk(std::string_view utf8) {
    std::string out;
    AppendGbk(utf8, out);
    return out;
}

void AppendGbk(std::string_view utf8, std::string& out) {
    if (IsAscii(utf8)) {
        out += utf8;
        return;
    }
    static const std::string replacement = [] {
        std::string r;
        ToGb18030().Run(kReplacementUtf8, r, [](std::string_view, std::string&) { return 0; });
        return r;
    }();
    ToGb18030().Run(utf8, out, [](std::string_view, std::string& o) {
        o += replacement;
        return std::size_t{1};
    });
}

std::optional<std::string> DecodeGbk(std::string_view bytes) {
    std::string out;
    if (!DecodeGbkInto(bytes, out)) return std::nullopt;
    return out;
}

bool DecodeGbkInto(std::string_view bytes, std::string& out) {
    out.clear();
    if (IsAscii(bytes)) {
        out += bytes;
        return true;
    }
    out.reserve(bytes.size() * 3 / 2);
    if (AppendPairs(bytes, out)) return true;
    out.clear();
    return FromGb18030().Run(bytes, out, [](std::string_view rest, std::string& o) {
        if (static_cast<unsigned char>(rest.front()) != 0x80) return std::size_t{0};
        o += kEuroUtf8;
        return std::size_t{1};
    });
}

std::string DecodeGbkForDisplay(std::string_view bytes) {
    std::string out;
    FromGb18030().Run(bytes, out, [](std::string_view rest, std::string& o) {
        o += static_cast<unsigned char>(rest.front()) == 0x80 ? kEuroUtf8 : kReplacementUtf8;
        return std::size_t{1};
    });
    return out;
}

} // namespace tessaly::interchange
