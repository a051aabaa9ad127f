#include "DatabaseFileKind.h"

#include "ErrorText.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tessaly::store {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
// Jet 3/4 files and their successor carry their engine's name after a 4-byte prefix.
constexpr std::string_view kJetNames[] = {"Standard Jet DB", "Standard ACE DB"};
// SQLite's smallest page: every database file, encrypted or not, is a whole number of them.
constexpr std::uint64_t kSmallestPage = 512;

// The page size in an SQLite header (bytes 16-17, big-endian; 1 stands for 65536); 0 when the
// value is not a power of two from 512 to 65536.
std::uint64_t PageSizeOf(std::string_view head) {
    if (head.size() < 18) return 0;
    const unsigned value =
        static_cast<unsigned char>(head[16]) << 8 | static_cast<unsigned char>(head[17]);
    const std::uint64_t size = value == 1 ? 65536 : value;
    const bool powerOfTwo = (size & (size - 1)) == 0;
    return size >= kSmallestPage && powerOfTwo ? size : 0;
}

// Control characters other than the usual white space never stand in text; an encrypted page is
// random, so 1 KiB of it without any of them does not happen.
bool LooksLikeText(std::string_view head) {
    return std::none_of(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' &&
               byte != '\r' && byte != 0x1b;
    });
}

} // namespace

DatabaseFileKind ClassifyDatabaseBytes(std::string_view head, std::uint64_t size) {
    if (size == 0) return DatabaseFileKind::Empty;
    if (head.starts_with(kSqliteMagic)) {
        const std::uint64_t page = PageSizeOf(head);
        if (page == 0 || size % page != 0) return DatabaseFileKind::PartialPage;
        return DatabaseFileKind::Plain;
    }
    // An encrypted file starts with 16 random bytes (its salt) and a plain one with the magic
    // text: 16 zeros are neither, but a header that was wiped, which no password opens.
    if (head.size() >= kSqliteMagic.size() && head.find_first_not_of('\0') >= kSqliteMagic.size())
        return DatabaseFileKind::ZeroedHead;
    for (const std::string_view name : kJetNames)
        if (head.size() >= 4 + name.size() && head.substr(4, name.size()) == name)
            return DatabaseFileKind::Jet;
    if (LooksLikeText(head)) return DatabaseFileKind::Text;
    if (size % kSmallestPage != 0) return DatabaseFileKind::PartialPage;
    return DatabaseFileKind::Encrypted;
}

DatabaseFileKind ClassifyDatabaseFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return DatabaseFileKind::Missing;
    if (ec) return DatabaseFileKind::Unreachable;
    if (status.type() != fs::file_type::regular) return DatabaseFileKind::NotAFile;
    const std::uintmax_t size = fs::file_size(path, ec);
    std::ifstream file(path, std::ios::binary);
    if (ec || !file) return DatabaseFileKind::Encrypted; // the open reports why it cannot read it
    std::string head(kDatabaseHeadSize, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    return ClassifyDatabaseBytes(head, size);
}

bool DatabaseFileMissing(const std::string& path) {
    std::error_code ec;
    return fs::status(path, ec).type() == fs::file_type::not_found;
}

FileRefusal DatabaseFileRefusal(DatabaseFileKind kind, const std::string& path) {
    switch (kind) {
    case DatabaseFileKind::Unreachable: {
        std::error_code ec;
        [[maybe_unused]] const fs::file_status unused = fs::status(path, ec);
        return {SQLITE_CANTOPEN, "无法访问这个路径：" + DescribeSystemError(ec) +
                                     "。请检查路径上各个文件夹的权限和链接，或者换一个路径。"};
    }
    case DatabaseFileKind::Missing:
        return {SQLITE_CANTOPEN, "文件不存在。"};
    case DatabaseFileKind::NotAFile:
        return {SQLITE_CANTOPEN, "这个路径不是一个文件（可能是文件夹）。"};
    case DatabaseFileKind::Jet:
        return {
            SQLITE_NOTADB,
            "这是Windows版的数据库文件（Jet格式），本程序不能直接打开。请在Windows版中把全部记录"
            "导出为记录文件（.ntd），再在本程序中导入。"};
    case DatabaseFileKind::Text:
        return {SQLITE_NOTADB, "这是一个文本文件，不是数据库文件。"};
    case DatabaseFileKind::PartialPage:
        return {SQLITE_CORRUPT, "文件长度不是整页的倍数，文件不完整或已损坏。"};
    case DatabaseFileKind::ZeroedHead:
        return {SQLITE_CORRUPT, "文件开头的数据库文件头已被清零，文件已损坏，任何密码都打不开它。"
                                "请用备份的数据库文件（例如同一文件夹中的.bak文件）替换它。"};
    case DatabaseFileKind::Foreign:
        return {SQLITE_NOTADB, "文件中没有生日表BirthDay，不是Tessaly的数据库文件。"};
    case DatabaseFileKind::Empty:
    case DatabaseFileKind::Plain:
    case DatabaseFileKind::Encrypted:
        return {};
    }
    return {};
}

} // namespace tessaly::store
