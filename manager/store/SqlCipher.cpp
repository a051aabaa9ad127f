#include "SqlCipher.h"

#include "RawKey.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaly::store {

// The finished statements of one open connection, by their text, newest last. Statements still
// in use are not in it; one coming back after its connection closed is finalized instead.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : db_(db) {}
    ~StatementCache() { Clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3* Database() const { return db_; }

    sqlite3_stmt* Take(const std::string& sql) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->first != sql) continue;
            sqlite3_stmt* stmt = it->second;
            entries_.erase(std::next(it).base());
            return stmt;
        }
        return nullptr;
    }

    void Put(std::string sql, sqlite3_stmt* stmt) {
        if (!db_) {
            sqlite3_finalize(stmt);
            return;
        }
        entries_.emplace_back(std::move(sql), stmt);
        if (entries_.size() > kLimit) {
            sqlite3_finalize(entries_.front().second);
            entries_.erase(entries_.begin());
        }
    }

    // Before the connection closes: every kept statement goes, and later returns are finalized.
    void Clear() {
        for (auto& entry : entries_)
            sqlite3_finalize(entry.second);
        entries_.clear();
        db_ = nullptr;
    }

private:
    // Statements built from changing texts (a value written into the text) would otherwise pile
    // up; the program's fixed statements are far fewer than this.
    static constexpr std::size_t kLimit = 32;

    sqlite3* db_;
    std::vector<std::pair<std::string, sqlite3_stmt*>> entries_;
};

struct TableWatch {
    std::string table;
    std::function<void()> committed;
    bool changed = false; // rows of the table changed in the transaction running now
    bool telling = false; // `committed` runs (and reads, which changes nothing)
};

namespace {

std::atomic<std::uint64_t> prepareCount{0};

[[noreturn]] void Fail(sqlite3* db, int rc) {
    throw SqlError(rc & 0xff, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

int busyTimeoutMs = 5000;

// The key derived from a password for one file salt. Deriving it takes a noticeable part of a
// second by design, and a program opens its file more than once (the check before the upgrade,
// then the connection), so the last key is kept for the process: no worse than the password the
// program keeps anyway.
struct DerivedKey {
    std::string password, salt, keyText;
};
std::mutex derivedKeyMutex;
DerivedKey lastDerivedKey;
std::atomic<std::uint64_t> keyDerivations{0};

// The key text that opens an encrypted file of the current cipher settings with this salt, when
// the password opens it; empty when it cannot be derived.
std::string DerivedKeyText(std::string_view password, const std::string& salt) {
    const std::lock_guard lock(derivedKeyMutex);
    if (lastDerivedKey.salt != salt || lastDerivedKey.password != password) {
        ++keyDerivations;
        lastDerivedKey = {std::string(password), salt, RawKeyText(std::string(password), salt)};
    }
    return lastDerivedKey.keyText;
}

// The cipher takes a key text of this form as the key itself, not as a password.
bool IsKeyText(std::string_view key) {
    return key.starts_with("x'");
}

void NoteChange(void* data, int, const char* database, const char* table, sqlite3_int64) {
    auto* watch = static_cast<TableWatch*>(data);
    if (std::strcmp(database, "main") == 0 && watch->table == table) watch->changed = true;
}

void ForgetChanges(void* data) {
    static_cast<TableWatch*>(data)->changed = false;
}

// After a statement: once its changes of the watched table are committed, tells of them.
void TellCommitted(sqlite3* db, TableWatch* watch) {
    if (!watch || !watch->changed || watch->telling || !sqlite3_get_autocommit(db)) return;
    watch->changed = false;
    watch->telling = true;
    struct Told {
        TableWatch* watch;
        ~Told() { watch->telling = false; }
    } told{watch};
    watch->committed();
}

} // namespace

void SqlDatabase::SetBusyTimeout(int milliseconds) {
    busyTimeoutMs = milliseconds;
}

std::int64_t SqlDatabase::PageCacheKiB(std::int64_t databaseBytes) {
    constexpr std::int64_t kLeast = 64 * 1024;
    constexpr std::int64_t kMost = 256 * 1024;
    const std::int64_t wanted = databaseBytes / 1024 + databaseBytes / 4096;
    return std::clamp(wanted, kLeast, kMost);
}

std::uint64_t SqlDatabase::PrepareCount() {
    return prepareCount.load();
}

std::uint64_t SqlDatabase::KeyDerivationCount() {
    return keyDerivations.load();
}

SqlError::SqlError(int code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

bool SqlError::IsWrongPassword() const {
    return code_ == SQLITE_NOTADB;
}

SqlDatabase::~SqlDatabase() {
    Close();
}

SqlDatabase::SqlDatabase(SqlDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      oldCipherFormat_(std::exchange(other.oldCipherFormat_, false)),
      cache_(std::move(other.cache_)), watch_(std::move(other.watch_)) {}

SqlDatabase& SqlDatabase::operator=(SqlDatabase&& other) noexcept {
    if (this != &other) {
        Close();
        db_ = std::exchange(other.db_, nullptr);
        oldCipherFormat_ = std::exchange(other.oldCipherFormat_, false);
        cache_ = std::move(other.cache_);
        watch_ = std::move(other.watch_);
    }
    return *this;
}

namespace {

// SQLite counts every allocation under a process-wide lock unless told otherwise before it starts;
// nothing here reads the counts. When another part of the process started SQLite already, the
// setting is refused and the counting simply stays on.
void StopMemoryStatistics() {
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)once;
}

} // namespace

void SqlDatabase::Open(const std::string& path, std::string_view key, OpenMode mode,
                       PageCache cache) {
    StopMemoryStatistics();
    Close();
    // One connection serves one thread (a worker opens its own), so SQLite's own locking of
    // every call would only cost time.
    int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::ReadWriteCreate) flags |= SQLITE_OPEN_CREATE;
    // A file that has its salt already (not a new or empty one) opens with the key derived from
    // the password once for the process. The key fails exactly where the password would, unless
    // the file was replaced (with a new salt) since its salt was read.
    const std::string salt = key.empty() || IsKeyText(key) ? std::string() : FileSalt(path);
    const std::string derived = salt.empty() ? std::string() : DerivedKeyText(key, salt);
    try {
        try {
            OpenWithCompatibility(path, derived.empty() ? key : derived, flags, false, cache);
        } catch (const SqlError& error) {
            if (derived.empty() || !error.IsWrongPassword() || FileSalt(path) == salt) throw;
            OpenWithCompatibility(path, key, flags, false, cache);
        }
    } catch (const SqlError& error) {
        // Every file written before the current cipher library uses its predecessor's settings;
        // a key that fails in both is the wrong key.
        if (key.empty() || !error.IsWrongPassword()) throw;
        try {
            OpenWithCompatibility(path, key, flags, true, cache);
        } catch (const SqlError&) {
            throw error;
        }
    }
}

void SqlDatabase::OpenWithCompatibility(const std::string& path, std::string_view key, int flags,
                                        bool oldCipherFormat, PageCache cache) {
    Close();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const SqlError error(rc & 0xff, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw error;
    }
    db_ = db;
    oldCipherFormat_ = oldCipherFormat;
    cache_ = std::make_shared<StatementCache>(db_);
    InstallWatch();
    try {
        sqlite3_extended_result_codes(db_, 0);
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        if (!key.empty()) {
            rc = sqlite3_key(db_, key.data(), static_cast<int>(key.size()));
            if (rc != SQLITE_OK) Fail(db_, rc);
            // The cipher library writes its own lines to stderr (a wrong key logs three); our
            // callers report every failure themselves. The level is process-wide but only
            // takes once a key is set.
            Exec("PRAGMA cipher_log_level = NONE");
            if (oldCipherFormat) Exec("PRAGMA cipher_compatibility = 3");
        }
        // The first read decrypts page 1: a wrong key shows up here as SQLITE_NOTADB.
        Exec("SELECT count(*) FROM sqlite_master");
        if (cache == PageCache::WholeFile) SizePageCacheToFile();
    } catch (...) {
        Close();
        throw;
    }
}

// Keeps the decrypted pages, so that the list and the statements that follow it read the file
// once rather than decrypting it again for every statement.
void SqlDatabase::SizePageCacheToFile() {
    std::int64_t bytes = 1;
    for (const char* pragma : {"PRAGMA page_count", "PRAGMA page_size"}) {
        // The cipher library answers some of its pragmas as text; the engine converts it. A size
        // that cannot be read leaves the least cache.
        sqlite3_stmt* size = nullptr;
        const int rc = sqlite3_prepare_v2(db_, pragma, -1, &size, nullptr);
        const bool read = rc == SQLITE_OK && sqlite3_step(size) == SQLITE_ROW;
        bytes *= read ? sqlite3_column_int64(size, 0) : 0;
        sqlite3_finalize(size);
    }
    Exec("PRAGMA cache_size=-" + std::to_string(PageCacheKiB(bytes)));
}

void SqlDatabase::Close() {
    if (cache_) {
        cache_->Clear();
        cache_.reset();
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    oldCipherFormat_ = false;
}

void SqlDatabase::Exec(const std::string& sql) {
    if (!db_) throw SqlError(SQLITE_MISUSE, "database is not open");
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqlError(rc & 0xff, text);
    }
    TellCommitted(db_, watch_.get());
}

void SqlDatabase::WatchTable(std::string table, std::function<void()> committed) {
    watch_ = std::make_shared<TableWatch>();
    watch_->table = std::move(table);
    watch_->committed = std::move(committed);
    if (db_) InstallWatch();
}

void SqlDatabase::InstallWatch() {
    if (!watch_) return;
    sqlite3_update_hook(db_, NoteChange, watch_.get());
    sqlite3_rollback_hook(db_, ForgetChanges, watch_.get());
}

SqlStatement SqlDatabase::Prepare(const std::string& sql) {
    if (!db_) throw SqlError(SQLITE_MISUSE, "database is not open");
    if (sqlite3_stmt* kept = cache_->Take(sql)) return SqlStatement(db_, kept, cache_, sql, watch_);
    sqlite3_stmt* stmt = nullptr;
    ++prepareCount;
    const int rc =
        sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc);
    if (!stmt) throw SqlError(SQLITE_MISUSE, "empty statement");
    return SqlStatement(db_, stmt, cache_, sql, watch_);
}

std::int64_t SqlDatabase::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int SqlDatabase::Changes() const {
    return sqlite3_changes(db_);
}

SqlStatement::SqlStatement(sqlite3* db, sqlite3_stmt* stmt, std::shared_ptr<StatementCache> cache,
                           std::string sql, std::shared_ptr<TableWatch> watch)
    : db_(db), stmt_(stmt), cache_(std::move(cache)), sql_(std::move(sql)),
      watch_(std::move(watch)) {}

SqlStatement::~SqlStatement() {
    if (!stmt_) return;
    if (!cache_ || cache_->Database() != db_) {
        sqlite3_finalize(stmt_);
        return;
    }
    // Reset ends the statement's read of the file, so a kept statement holds no lock; its result
    // is the last step's error, which that step already reported.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    cache_->Put(std::move(sql_), stmt_);
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), cache_(std::move(other.cache_)),
      sql_(std::move(other.sql_)), watch_(std::move(other.watch_)) {}

void SqlStatement::Bind(int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt_, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt_, index, *d);
    } else {
        const auto& s = std::get<std::string>(value);
        rc =
            sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) Fail(db_, rc);
}

int SqlStatement::ParameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

bool SqlStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        TellCommitted(db_, watch_.get());
        return false;
    }
    Fail(db_, rc);
}

void SqlStatement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqlStatement::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string SqlStatement::ColumnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

SqlValueView SqlStatement::ColumnView(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return std::int64_t{sqlite3_column_int64(stmt_, column)};
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_NULL:
        return std::monostate{};
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return std::string_view(text ? text : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    }
}

SqlValue SqlStatement::Column(int column) const {
    return OwnedValue(ColumnView(column));
}

SqlValue OwnedValue(const SqlValueView& view) {
    return std::visit(
        [](const auto& v) -> SqlValue {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>)
                return std::string(v);
            else
                return v;
        },
        view);
}

SqlValueView ViewOf(const SqlValue& value) {
    return std::visit([](const auto& v) -> SqlValueView { return v; }, value);
}

} // namespace tessaly::store
