// Telling database files from everything else before a key is tried: from the first bytes and
// the size, and on real files (links, folders, the files written by the older cipher library).
#include "DatabaseFileKind.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace tessaly::store {
namespace {

// Checks how files are sorted into DatabaseFileKind before any key is tried. It does this twice:
// ClassifyDatabaseBytes gets a head of bytes and a size made up in the test, and
// ClassifyDatabaseFile gets real paths in a sandbox plus fixture files. Byte heads are either
// SQLite headers with a chosen page-size field or seeded random bytes, so every run sees the same
// input. Each table row carries a name or path that is printed when its expectation fails.
const std::string kStoreFixtures = TESSALY_STORE_FIXTURES;

namespace fs = std::filesystem;
using Kind = DatabaseFileKind;

// An SQLite header whose page-size field holds `page` (1 stands for 65536).
std::string SqliteHead(unsigned page) {
    // The length argument keeps the magic's trailing zero byte, which the plain const char*
    // constructor would drop.
    std::string head("SQLite format 3\0", 16);
    // Bytes 16 and 17 hold the page size big-endian: 4096 gives 0x10 then 0x00, and 1024 gives
    // 0x04 then 0x00.
    head += static_cast<char>(page >> 8);
    head += static_cast<char>(page & 0xff);
    // Pads to the full 100-byte header with non-zero bytes, so the rest of the head is never all
    // zero.
    head.resize(100, '\x01');
    return head;
}

std::string RandomBytes(std::size_t size) {
    // A new generator with the same seed on every call, so two calls with equal sizes return equal
    // strings, and each run is reproducible.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

TEST(DatabaseFileKindTest, ClassifiesByHeadAndSize) {
    const std::string jet =
        std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + RandomBytes(100);
    const std::string ace =
        std::string("\x00\x01\x00\x00Standard ACE DB\x00", 20) + RandomBytes(100);
    const std::string csv = "姓名,生日,电话\r\n张三,1980-5-17,13800138000\r\n";
    struct Case {
        const char* name;
        std::string head;
        std::uint64_t size;
        Kind kind;
    };
    // Worked sizes: 8192 is two 4096-byte pages and 5120 is five 1024-byte pages, so both are
    // Plain, while 8000 is not a whole number of 4096 pages. Random heads carry no readable page
    // size, yet 20480 and 5120 are expected as Encrypted and 20000, a multiple of neither 1024 nor
    // 4096, as PartialPage. A page size of 1000 counts as impossible even though 4000 is four
    // times it. A single 0x01 among the first 16 bytes is enough to keep a head from being
    // ZeroedHead.
    const Case cases[] = {
        {"empty", "", 0, Kind::Empty},
        {"plain, 4 KiB pages", SqliteHead(4096), 8192, Kind::Plain},
        {"plain, 1 KiB pages", SqliteHead(1024), 5120, Kind::Plain},
        {"plain, 64 KiB pages", SqliteHead(1), 65536, Kind::Plain},
        {"plain cut inside a page", SqliteHead(4096), 8000, Kind::PartialPage},
        {"plain shorter than its header", std::string("SQLite format 3\0", 16), 16,
         Kind::PartialPage},
        {"plain with a page size that does not exist", SqliteHead(1000), 4000, Kind::PartialPage},
        {"Jet file of the Windows version", jet, 4096 * 4, Kind::Jet},
        {"Access 2007 file", ace, 4096, Kind::Jet},
        {"text of a whole number of pages", std::string(1024, 'a'), 4096, Kind::Text},
        {"short csv text", csv, csv.size(), Kind::Text},
        {"encrypted, 4 KiB pages", RandomBytes(1024), 20480, Kind::Encrypted},
        {"encrypted, 1 KiB pages", RandomBytes(1024), 5120, Kind::Encrypted},
        {"encrypted but cut off", RandomBytes(1024), 20000, Kind::PartialPage},
        {"a few random bytes", RandomBytes(10), 10, Kind::PartialPage},
        {"header wiped", std::string(100, '\0') + RandomBytes(924), 8192, Kind::ZeroedHead},
        {"salt of one zero", std::string(15, '\0') + "\x01" + RandomBytes(1008), 8192,
         Kind::Encrypted},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyDatabaseBytes(c.head, c.size), c.kind) << c.name;
    }
}

TEST(DatabaseFileKindTest, ClassifiesFilesOnDisk) {
    test::Sandbox sandbox;
    const std::string root = sandbox.root() + "/";
    fs::create_directory(root + "folder");
    // The target folder is never made, so the link dangles and must count as Missing, just like a
    // path with nothing at all.
    fs::create_symlink(root + "unmounted/BirthNty.Dat", root + "dangling");
    // A link to itself cannot be resolved, so the expected kind is Unreachable, not Missing.
    fs::create_symlink(root + "loop", root + "loop");
    test::WriteFile(root + "empty", "");
    test::WriteFile(root + "notes.txt", "张三 1980-5-17\n");
    const std::string fixtures = kStoreFixtures;
    struct Case {
        std::string path;
        Kind kind;
    };
    // A 300-character name is longer than the usual 255-byte name limit, so the lookup fails for a
    // reason other than absence and gives Unreachable. The damaged schema fixture still has a
    // valid header and whole pages, so at this level it is Plain; its damage only shows when it is
    // opened.
    const Case cases[] = {
        {root + "none", Kind::Missing},
        {root + "dangling", Kind::Missing},
        {root + "folder", Kind::NotAFile},
        {root + "loop", Kind::Unreachable},
        {root + std::string(300, 'n'), Kind::Unreachable},
        {root + "empty", Kind::Empty},
        {root + "notes.txt", Kind::Text},
        {fixtures + "/v3_plain.Dat", Kind::Plain},
        {fixtures + "/v3_password.Dat", Kind::Encrypted},
        {fixtures + "/damaged_schema_1.Dat", Kind::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyDatabaseFile(c.path), c.kind) << c.path;
}

} // namespace
} // namespace tessaly::store
