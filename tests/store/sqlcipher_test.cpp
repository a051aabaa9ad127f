// The SQLCipher wrapper: encryption really happens, a wrong key is its own error, values keep
// their type, and a lock held by another connection is waited for and then reported.
#include "Connection.h"
#include "Sandbox.h"
#include "SqlCipher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace tessaly::store {
namespace {

class SqlCipherTest : public ::testing::Test {
protected:
    test::Sandbox sandbox;
    std::string path = sandbox.root() + "/t.dat";

    void Make(const std::string& key) {
        SqlDatabase db;
        db.Open(path, key, SqlDatabase::OpenMode::ReadWriteCreate);
        db.Exec("create table t(a)");
        SqlStatement insert = db.Prepare("insert into t values(?)");
        insert.Bind(1, std::string("秘密记录 Geheimnis"));
        insert.Step();
    }
};

TEST_F(SqlCipherTest, EncryptedFileHoldsNoReadableTextAndNeedsItsKey) {
    Make(std::string("pa\0ss'\"", 7));
    const std::string bytes = test::ReadFile(path);
    EXPECT_EQ(bytes.find("Geheimnis"), std::string::npos);
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);

    SqlDatabase db;
    db.Open(path, std::string("pa\0ss'\"", 7));
    SqlStatement select = db.Prepare("select a from t");
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(std::get<std::string>(select.Column(0)), "秘密记录 Geheimnis");

    // The key is binary: cutting it at the zero byte is another key.
    for (const std::string& wrong : {std::string("pa"), std::string(), std::string("other")}) {
        SqlDatabase other;
        try {
            other.Open(path, wrong);
            FAIL() << "opened with key '" << wrong << "'";
        } catch (const SqlError& e) {
            EXPECT_TRUE(e.IsWrongPassword()) << e.what();
        }
    }
}

TEST_F(SqlCipherTest, AStatementUsedAgainIsCompiledOnceAndStartsAfresh) {
    SqlDatabase db;
    db.Open(path, "", SqlDatabase::OpenMode::ReadWriteCreate);
    const auto compiled = SqlDatabase::PrepareCount();
    {
        SqlStatement first = db.Prepare("select ?");
        first.Bind(1, std::int64_t{5});
        ASSERT_TRUE(first.Step());
        EXPECT_EQ(first.Column(0), SqlValue(std::int64_t{5}));
    }
    {
        SqlStatement again = db.Prepare("select ?");
        ASSERT_TRUE(again.Step()); // no value bound this time
        EXPECT_EQ(again.Column(0), SqlValue());
        // Two uses at once need two statements.
        SqlStatement second = db.Prepare("select ?");
        EXPECT_EQ(SqlDatabase::PrepareCount() - compiled, 2u);
    }
    // A statement still held when its connection closes goes with it.
    SqlStatement held = db.Prepare("select 1");
    db.Close();
    db.Open(path, "");
    SqlStatement fresh = db.Prepare("select 1");
    ASSERT_TRUE(fresh.Step());
    EXPECT_EQ(fresh.Column(0), SqlValue(std::int64_t{1}));
}

TEST_F(SqlCipherTest, PageCacheHoldsTheWholeFileWithinItsBounds) {
    constexpr std::int64_t MiB = 1024 * 1024;
    const struct {
        std::int64_t bytes;
        std::int64_t kib;
    } cases[] = {
        {0, 64 * 1024},          {40 * MiB, 64 * 1024},    {100 * MiB, 125 * 1024},
        {204 * MiB, 255 * 1024}, {2048 * MiB, 256 * 1024},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlDatabase::PageCacheKiB(c.bytes), c.kib) << c.bytes;

    // A 96 MiB file, plain and encrypted (whose pages the cipher library counts itself).
    for (const std::string key : {"", "k"}) {
        SCOPED_TRACE(key);
        std::filesystem::remove(path);
        {
            SqlDatabase db;
            db.Open(path, key, SqlDatabase::OpenMode::ReadWriteCreate);
            db.Exec("create table t(b); insert into t values(zeroblob(96*1024*1024))");
        }
        const auto cacheKiB = [](SqlDatabase& db) {
            SqlStatement size = db.Prepare("PRAGMA cache_size");
            EXPECT_TRUE(size.Step());
            return -std::get<std::int64_t>(size.Column(0));
        };
        SqlDatabase db;
        db.Open(path, key);
        EXPECT_GE(cacheKiB(db), 120 * 1024);
        EXPECT_LE(cacheKiB(db), 125 * 1024); // an encrypted page keeps room for its checksum

        // A one-shot command's connection keeps the engine's small cache.
        Connection oneShot;
        oneShot.SetPageCache(SqlDatabase::PageCache::Small);
        oneShot.Open(path, key);
        EXPECT_LE(cacheKiB(oneShot.Database()), 8 * 1024);
    }
}

// Deriving a file's key from its password takes a noticeable part of a second by design; a
// program that opens its file again does not pay for it again.
TEST_F(SqlCipherTest, KeyIsDerivedOncePerPasswordAndFile) {
    Make("k");
    const std::uint64_t before = SqlDatabase::KeyDerivationCount();
    for (int open = 0; open < 3; ++open) {
        SqlDatabase db;
        db.Open(path, "k",
                open == 2 ? SqlDatabase::OpenMode::ReadOnly : SqlDatabase::OpenMode::ReadWrite);
        SqlStatement row = db.Prepare("select a from t");
        ASSERT_TRUE(row.Step());
        EXPECT_EQ(row.Column(0), SqlValue(std::string("秘密记录 Geheimnis")));
    }
    EXPECT_EQ(SqlDatabase::KeyDerivationCount() - before, 1u);

    SqlDatabase db;
    try {
        db.Open(path, "K");
        FAIL() << "a wrong password opened the file";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.IsWrongPassword());
    }
}

TEST_F(SqlCipherTest, PlainFileIsReadableAndRefusesAKey) {
    Make("");
    EXPECT_NE(test::ReadFile(path).find("Geheimnis"), std::string::npos);
    SqlDatabase db;
    try {
        db.Open(path, "secret");
        FAIL() << "a key opened a plain file";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.IsWrongPassword());
    }
}

// The cipher library's own log lines would land in the terminal of the command line and in the
// journal of the manager; every failure is reported by its caller instead.
TEST_F(SqlCipherTest, WrongKeyWritesNothingToStandardError) {
    Make("right");
    ::testing::internal::CaptureStderr();
    SqlDatabase db;
    EXPECT_THROW(db.Open(path, "wrong"), SqlError);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(SqlCipherTest, MissingFileIsNotAPasswordError) {
    SqlDatabase db;
    try {
        db.Open(sandbox.root() + "/missing.dat", "");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_FALSE(e.IsWrongPassword());
    }
    EXPECT_FALSE(test::Exists(sandbox.root() + "/missing.dat"));
}

TEST_F(SqlCipherTest, ValuesKeepTheirKinds) {
    Make("");
    SqlDatabase db;
    db.Open(path, "");
    SqlStatement s = db.Prepare("select ?1, ?2, ?3, ?4");
    s.Bind(1, std::int64_t{-7});
    s.Bind(2, 2.5);
    s.Bind(3, std::string("x"));
    s.Bind(4, std::monostate{});
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Column(0), SqlValue(std::int64_t{-7}));
    EXPECT_EQ(s.Column(1), SqlValue(2.5));
    EXPECT_EQ(s.Column(2), SqlValue(std::string("x")));
    EXPECT_EQ(s.Column(3), SqlValue());
}

TEST_F(SqlCipherTest, AnotherProgramsWriteLockIsReportedAsBusy) {
    Make("k");
    SqlDatabase::SetBusyTimeout(50);
    SqlDatabase writer, other;
    writer.Open(path, "k");
    other.Open(path, "k");
    writer.Exec("BEGIN EXCLUSIVE");
    try {
        other.Exec("insert into t values(1)");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_FALSE(e.IsWrongPassword());
        EXPECT_EQ(e.Code(), 5); // SQLITE_BUSY
    }
    writer.Exec("COMMIT");
    other.Exec("insert into t values(1)");
}

} // namespace
} // namespace tessaly::store

namespace tessaly::store {
namespace {

// The watch of a table tells of each commit that changed it, once the transaction is over, and
// of nothing else: not a change of another table, not a rolled-back change, not a read.
TEST_F(SqlCipherTest, WatchedTableTellsOfEachCommittedChange) {
    SqlDatabase db;
    db.Open(path, "", SqlDatabase::OpenMode::ReadWriteCreate);
    db.Exec("create table BirthDay(a); create table other(a)");
    std::vector<long long> rowsSeen;
    db.WatchTable("BirthDay", [&] {
        // The committed rows can be read from within.
        SqlStatement count = db.Prepare("select count(*) from BirthDay");
        count.Step();
        rowsSeen.push_back(std::get<std::int64_t>(count.Column(0)));
    });
    const auto run = [&](const std::string& sql) {
        SqlStatement s = db.Prepare(sql);
        while (s.Step()) {
        }
    };
    run("insert into BirthDay values(1)");
    EXPECT_EQ(rowsSeen, (std::vector<long long>{1}));
    run("insert into other values(1)");
    run("select * from BirthDay");
    db.Exec("begin");
    run("insert into BirthDay values(2)");
    run("update BirthDay set a=3 where a=2");
    EXPECT_EQ(rowsSeen.size(), 1u); // not before the commit
    db.Exec("commit");
    EXPECT_EQ(rowsSeen, (std::vector<long long>{1, 2}));
    db.Exec("begin");
    run("delete from BirthDay where a=3");
    db.Exec("rollback");
    run("update BirthDay set a=4 where a=100"); // no row changes
    EXPECT_EQ(rowsSeen.size(), 2u);
    // The watch holds across a new open.
    db.Close();
    db.Open(path, "");
    run("delete from BirthDay where a=1");
    EXPECT_EQ(rowsSeen, (std::vector<long long>{1, 2, 1}));
}

} // namespace
} // namespace tessaly::store
