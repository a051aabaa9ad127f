// A thin wrapper over the SQLCipher C API: one open database file (encrypted with a key, or plain
// when the key is empty) and prepared statements with bound parameters. Every failure throws
// SqlError carrying SQLite's result code and message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace tessaly::store {

class SqlError : public std::runtime_error {
public:
    SqlError(int code, const std::string& message);
    // SQLite's primary result code (SQLITE_BUSY, SQLITE_NOTADB...).
    int Code() const { return code_; }
    // The file could not be read with the key given: a wrong password, a password for a plain
    // file, no password for an encrypted one (SQLCipher cannot tell these from a file that is no
    // database at all).
    bool IsWrongPassword() const;

private:
    int code_;
};

// A value as SQLite stores it.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
// A column of the current row without a copy of its text, valid until the statement steps on.
using SqlValueView = std::variant<std::monostate, std::int64_t, double, std::string_view>;
SqlValue OwnedValue(const SqlValueView& view);
SqlValueView ViewOf(const SqlValue& value);

class SqlStatement;
class StatementCache;
struct TableWatch;

// One open database file. A connection belongs to one thread at a time; a worker thread opens
// its own.
class SqlDatabase {
public:
    // ReadOnly: a reader that must never change the file (the reminder program).
    enum class OpenMode { ReadWrite, ReadWriteCreate, ReadOnly };
    // How many read (and decrypted) pages a connection keeps. WholeFile: as many as PageCacheKiB
    // gives, for a program that runs statement after statement over the same records. Small: the
    // engine's own default of a few MiB, for a command that runs a statement or two and reads each
    // page once anyway; a large cache would only cost it the time and memory of filling it.
    enum class PageCache { WholeFile, Small };

    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;
    SqlDatabase(SqlDatabase&& other) noexcept;
    SqlDatabase& operator=(SqlDatabase&& other) noexcept;

    // Opens the file with the key (the raw bytes of the password; empty: a plain file) and reads
    // its schema, so that a wrong key fails here and not at the first statement. An encrypted
    // file that the key does not open in the current cipher settings is tried once more in the
    // settings of the older cipher library that wrote every file before (see OldCipherFormat).
    // Other programs may open the same file at the same time; a lock they hold is waited for up
    // to the busy timeout before it counts as an error.
    void Open(const std::string& path, std::string_view key, OpenMode mode = OpenMode::ReadWrite,
              PageCache cache = PageCache::WholeFile);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The open file is encrypted in the older cipher settings (1 KiB pages, SHA1 key derivation
    // and HMAC); it reads and writes in them until it is migrated.
    bool OldCipherFormat() const { return oldCipherFormat_; }

    // Runs statements without parameters or results (schema changes, transactions).
    void Exec(const std::string& sql);
    // A statement for the text. The connection keeps the statements of recent texts once they
    // are done with, so a statement run again and again (an import's insert) is compiled once.
    SqlStatement Prepare(const std::string& sql);
    std::int64_t LastInsertRowId() const;
    int Changes() const;

    sqlite3* Handle() const { return db_; }

    // Calls `committed` after each commit that inserted, updated or deleted rows of `table` in
    // the main file (a statement outside a transaction commits by itself), once the connection is
    // outside a transaction again, so that it may read the committed rows. Every change of the
    // records passes here, whichever part of the program made it. Holds across Close and Open.
    // SQLite does not report a DELETE without WHERE (it empties the table in one step); no
    // statement of ours is one.
    void WatchTable(std::string table, std::function<void()> committed);

    // The wait for another program's lock, for every database opened afterwards (default 5 s).
    static void SetBusyTimeout(int milliseconds);
    // The page cache, in KiB, for a database of this many bytes: the whole file and a quarter
    // more for its growth, so that statements after the first read no page twice (an encrypted
    // page is decrypted at every read), but at least 64 MiB (an import into a small file grows
    // it inside one transaction) and at most 256 MiB, which a desktop can spare.
    static std::int64_t PageCacheKiB(std::int64_t databaseBytes);
    // How many statements this process has compiled so far, on any connection.
    static std::uint64_t PrepareCount();
    // How many times this process has derived a file's key from its password for an open.
    static std::uint64_t KeyDerivationCount();

private:
    void OpenWithCompatibility(const std::string& path, std::string_view key, int flags,
                               bool oldCipherFormat, PageCache cache);
    void SizePageCacheToFile();

    sqlite3* db_ = nullptr;
    void InstallWatch();

    bool oldCipherFormat_ = false;
    std::shared_ptr<StatementCache> cache_;
    std::shared_ptr<TableWatch> watch_;
};

class SqlStatement {
public:
    // The statement goes back to the cache, under its text, when it is destroyed.
    SqlStatement(sqlite3* db, sqlite3_stmt* stmt, std::shared_ptr<StatementCache> cache,
                 std::string sql, std::shared_ptr<TableWatch> watch = {});
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    SqlStatement(SqlStatement&& other) noexcept;

    // Parameters are numbered from 1.
    void Bind(int index, const SqlValue& value);
    int ParameterCount() const;
    // Steps once: true while a row is ready.
    bool Step();
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    SqlValue Column(int column) const;
    SqlValueView ColumnView(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::shared_ptr<StatementCache> cache_;
    std::string sql_;
    std::shared_ptr<TableWatch> watch_;
};

} // namespace tessaly::store
