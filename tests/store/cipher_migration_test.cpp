// Files written by the older cipher library: they open in its settings, are rewritten once in the
// current ones with their password and records, and a failed rewrite leaves them as they were.
#include "CipherMigration.h"
#include "FieldValue.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tessaly::store {
namespace {

// Checks that a file written in the older cipher library's settings is rewritten in the current
// ones, using a fresh copy of a fixture for each test. MigrateCipherFormat is called on the copy,
// and a separate SqlDatabase connection then reports the format flag, the records and the page
// size. The staging path beside the file is where the rewrite is built. One test blocks it with a
// folder to show that a failed rewrite leaves the original bytes untouched, and another leaves
// half a file there to show that the leftover gets replaced.
const std::string kStoreFixtures = TESSALY_STORE_FIXTURES;

namespace fs = std::filesystem;

// The password v3_password.Dat opens with. The wrong-password checks below use strings that differ
// from it only in the last character, or that lack that character.
constexpr char kOldPassword[] = "旧密码1";

// Reads the page size the open connection reports, as text. This lets the old settings (1024) be
// told from the current ones (4096) before and after the rewrite.
std::string PageSize(SqlDatabase& db) {
    SqlStatement page = db.Prepare("PRAGMA page_size");
    page.Step();
    return ValueAsString(page.Column(0));
}

class CipherMigrationTest : public ::testing::Test {
protected:
    CipherMigrationTest() {
        fs::copy_file(kStoreFixtures + "/v3_password.Dat", path);
        // These exact bits are checked again after the rewrite, so the rewritten file must carry
        // over the copy's permissions rather than those of a newly made file.
        fs::permissions(path,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }

    test::Sandbox sandbox;
    // Declared after sandbox because members are built in declaration order, and root() must be
    // available when path is initialised.
    std::string path = sandbox.root() + "/BirthNty.Dat";
};

TEST_F(CipherMigrationTest, OldFileOpensInItsSettingsAndIsRewrittenInTheCurrentOnes) {
    {
        SqlDatabase db;
        db.Open(path, kOldPassword);
        EXPECT_TRUE(db.OldCipherFormat());
        EXPECT_EQ(test::RecordLines(db), test::kOldLibraryRecords);
        EXPECT_EQ(PageSize(db), "1024");
    }
    // The inner scope has already closed the first connection, so nothing holds the file open
    // while it is rewritten.
    MigrateCipherFormat(path, kOldPassword);

    SqlDatabase db;
    db.Open(path, kOldPassword);
    EXPECT_FALSE(db.OldCipherFormat());
    EXPECT_EQ(test::RecordLines(db), test::kOldLibraryRecords);
    EXPECT_EQ(PageSize(db), "4096");
    // The numbering goes on where it was.
    db.Exec("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian) values('新',2001,1,1,1)");
    // The fixture's three records took ids up to 3, so 4 here shows the rowid sequence was carried
    // into the new file.
    EXPECT_EQ(db.LastInsertRowId(), 4);
    db.Close();

    // A successful rewrite leaves nothing at the staging path.
    EXPECT_FALSE(test::Exists(MigrationStagingPath(path)));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The password here is a prefix of the right one. Open must throw SqlError flagged as a wrong
    // password, so reaching FAIL means it opened.
    try {
        db.Open(path, "旧密码");
        FAIL() << "the rewritten file opened with another password";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.IsWrongPassword());
    }
}

TEST_F(CipherMigrationTest, WrongPasswordIsTheSameErrorInBothSettings) {
    SqlDatabase db;
    try {
        db.Open(path, "旧密码2");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.IsWrongPassword()) << e.what();
    }
    // A wrong password makes the rewrite throw as well, and the file must stay byte for byte equal
    // to the fixture.
    EXPECT_THROW(MigrateCipherFormat(path, "旧密码2"), SqlError);
    EXPECT_EQ(test::ReadFile(path), test::ReadFile(kStoreFixtures + "/v3_password.Dat"));
}

TEST_F(CipherMigrationTest, FailedRewriteLeavesTheFileAsItWas) {
    // The new file cannot be made where it has to go.
    fs::create_directories(MigrationStagingPath(path) + "/busy");
    // The folder still has its child afterwards (checked below), so the failed rewrite neither
    // removed it nor wrote over it.
    const std::string before = test::ReadFile(path);
    EXPECT_THROW(MigrateCipherFormat(path, kOldPassword), SqlError);
    EXPECT_EQ(test::ReadFile(path), before);
    EXPECT_TRUE(fs::is_directory(MigrationStagingPath(path) + "/busy"));
    SqlDatabase db;
    db.Open(path, kOldPassword);
    EXPECT_TRUE(db.OldCipherFormat());
}

TEST_F(CipherMigrationTest, LeftoverOfACutOffRewriteIsReplaced) {
    // Plain text at the staging path, as an interrupted run could leave. The rewrite must replace
    // it rather than fail on it or read it.
    test::WriteFile(MigrationStagingPath(path), "half a file");
    MigrateCipherFormat(path, kOldPassword);
    SqlDatabase db;
    db.Open(path, kOldPassword);
    EXPECT_FALSE(db.OldCipherFormat());
    EXPECT_EQ(test::RecordLines(db), test::kOldLibraryRecords);
}

} // namespace
} // namespace tessaly::store
