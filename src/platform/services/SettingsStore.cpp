/*
 * Keeps typed settings in memory in values_ and mirrors them into a small SQLite file. open()
 * takes the directory lock, judges and loads the file through a read-only connection, and only
 * then opens it for writing; if a step fails, db_ stays null and the store runs from memory. Reads
 * are answered from values_ alone. Each change updates values_ first and then goes through
 * commit(), which writes the current state of the waiting keys in one transaction. Keys that could
 * not be written stay in pending_ for the next change or for close().
 */
#include "platform/services/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/core/Log.h"

namespace quellix::platform {

namespace fs = std::filesystem;

namespace {

// Stored beside each value so that a key's type survives independently of SQLite's
// storage classes (an integral REAL, for instance, must still read back as a float).
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

// value has no declared type, so SQLite keeps each value in the storage class it was bound with. A
// change here also has to be made in the name checks of loadReadOnly() and the CREATE TABLE of
// openForWriting().
constexpr const char* kTableSql =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

const char* kindName(std::size_t variantIndex) {
    switch (variantIndex) {
        case 0: return "an integer";
        case 1: return "a float";
        default: return "a text";
    }
}

template <class T>
const char* wantedName() {
    if constexpr (std::is_same_v<T, int>) return "an integer";
    else if constexpr (std::is_same_v<T, float>) return "a float";
    else return "a text";
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A value read as another type, where that loses nothing.
template <class T>
std::optional<T> convert(const SettingsStore::Value& v) {
    // v must not hold T itself, because each branch ends in a std::get that would then throw;
    // read() returns such a value before it gets here.
    if constexpr (std::is_same_v<T, int>) {
        if (const float* f = std::get_if<float>(&v)) {
            const double d = static_cast<double>(*f);
            // The range is tested in double, where INT_MAX is exact; as a float it would round up
            // to 2147483648 and let an overflowing cast through. So 3.0 gives 3, while 3.5 and
            // 2147483648.0 give nothing.
            if (std::isfinite(d) && d == std::trunc(d) && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
            return std::nullopt;
        }
        const std::string_view s = trimmed(std::get<std::string>(v));
        int n = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
        const std::string s(trimmed(std::get<std::string>(v)));
        if (s.empty()) return std::nullopt;
        char* end = nullptr;
        const float f = std::strtof(s.c_str(), &end);
        if (end == s.c_str() + s.size() && std::isfinite(f)) return f;
        return std::nullopt;
    } else {
        if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
        char buf[32];
        // Nine significant digits are enough to get the same float back: 0.1f becomes
        // "0.100000001" and 3.0f becomes "3".
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(std::get<float>(v)));
        return std::string(buf);
    }
}

template <class T>
std::string shown(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) return "\"" + v + "\"";
    else return std::to_string(v);
}

// A file name as an SQLite URI path: only what would end or escape the path is encoded.
std::string uriPath(const fs::path& p) {
    std::string out = "file:";
    for (const char c : p.string()) {
        // A raw '?' would start the query early and cut the path short: "/a?b" has to become
        // "file:/a%3Fb". '%' is encoded because it starts an escape itself.
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

bool isReadOnlyCode(int rc) {
    // The low byte of an extended result code is its primary code: SQLITE_READONLY_DBMOVED is
    // 1032, and 1032 & 0xff is 8, SQLITE_READONLY.
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_AUTH;
}

// An I/O error is grouped with a full disk, so both lead to Trouble::DiskFull in open() and
// openForWriting().
bool isFullCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// A rename is durable only once the directory holding the name is synced too. This is best effort:
// a failure is not reported to the caller.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

const char* troubleName(SettingsStore::Trouble t) {
    switch (t) {
        case SettingsStore::Trouble::None: return "none";
        case SettingsStore::Trouble::NoDirectory: return "no directory";
        case SettingsStore::Trouble::ReadOnly: return "read-only";
        case SettingsStore::Trouble::NotOurs: return "not ours";
        case SettingsStore::Trouble::Damaged: return "damaged";
        case SettingsStore::Trouble::DiskFull: return "disk full";
        case SettingsStore::Trouble::InUse: return "in use";
    }
    return "?";
}

SettingsStore::~SettingsStore() { close(); }

// Statements are finalized first because sqlite3_close() refuses a connection that still has some.
// Finalizing null does nothing, so this also clears up after a half-finished openForWriting(). A
// null db_ is what tells commit() to work in memory only.
void SettingsStore::closeDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(clear_);
    upsert_ = remove_ = clear_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Gives waiting changes a last chance to reach the file. The lock goes last, so that no other copy
// can take the directory while this connection is still open.
void SettingsStore::close() {
    if (db_ && (!pending_.empty() || pendingClear_)) commit({});
    closeDb();
    lock_.release();
}

void SettingsStore::setTrouble(Trouble t, std::string text) {
    trouble_ = t;
    troubleText_ = std::move(text);
    logLine("settings: ", troubleText_, " (progress is kept in memory only this run)");
}

// True only when the store can be written. On false trouble_ holds the reason, and for a store in
// use or read-only values_ still has what was read. The former store is closed first, so its
// waiting changes go to the old file before they are cleared here. Ranges from setIntRange() stay
// in force.
bool SettingsStore::open(const fs::path& dir, Log& log) {
    close();
    values_.clear();
    pending_.clear();
    pendingClear_ = false;
    log_ = &log;
    file_.clear();
    trouble_ = Trouble::None;
    troubleText_.clear();
    fileFound_ = false;
    if (dir.empty()) {
        setTrouble(Trouble::NoDirectory, "No data directory was given, so progress cannot be saved.");
        return false;
    }
    file_ = dir / kFileName;
    std::error_code ec;
    // symlink_status() does not follow a link, so a dangling link counts as existing and nothing
    // is created through it; is_directory() then turns it down.
    if (!fs::exists(fs::symlink_status(dir, ec))) fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        setTrouble(Trouble::NoDirectory, "The data directory " + dir.string() + " cannot be used: " +
                                             (ec ? ec.message() : std::string("it is not a directory")) + ".");
        return false;
    }

    // Taken before the file is looked at, so that no other copy can change it between inspection
    // and writing. A lock held elsewhere is acted on only after inspect(), which loads the values
    // this copy may still read.
    const DirectoryLock::State lock = lock_.acquire(dir);
    const bool inUse = lock == DirectoryLock::State::HeldElsewhere;
    const bool dirWritable = lock != DirectoryLock::State::Unavailable && ::access(dir.c_str(), W_OK) == 0;

    std::string why;
    const Ownership own = inspect(why);
    fileFound_ = own != Ownership::Absent;
    switch (own) {
        case Ownership::Foreign:
            setTrouble(Trouble::NotOurs, "The file " + file_.string() + " is not a progress file of this game (" +
                                             why + "); it is left as it is.");
            return false;
        case Ownership::Unreadable:
            setTrouble(Trouble::Damaged,
                       "The progress file " + file_.string() + " cannot be read (" + why + "); it is left as it is.");
            return false;
        default: break;
    }
    if (inUse) {
        setTrouble(Trouble::InUse, "Another copy of the game is running with the data directory " + dir.string() +
                                       "; this copy reads the progress there but saves nothing.");
        return false;
    }
    // An absent or empty file needs no permission of its own: createFresh() renames a new one over
    // it, which asks only for a writable directory.
    const bool fileWritable = own == Ownership::Absent || ::access(file_.c_str(), W_OK) == 0;
    if (!dirWritable || !fileWritable) {
        std::string reason = lock == DirectoryLock::State::Unavailable ? lock_.error() : std::strerror(EACCES);
        setTrouble(Trouble::ReadOnly, "Progress cannot be saved in " + dir.string() + " (" + reason + ").");
        return false;
    }
    if (own == Ownership::Absent) {
        int code = 0;
        if (!createFresh(why, code)) {
            setTrouble(isFullCode(code) ? Trouble::DiskFull : isReadOnlyCode(code) ? Trouble::ReadOnly : Trouble::Damaged,
                       "The progress file " + file_.string() + " could not be made (" + why + ").");
            return false;
        }
    }
    // A legacy file has the right table but no id, so it is stamped while being opened;
    // createFresh() has already stamped a new one.
    return openForWriting(own == Ownership::Legacy);
}

// Judges from the outside in: kind of file, then header, then contents through loadReadOnly(),
// which also fills values_ when the file is ours. lstat() looks at the name itself, so a link is
// reported as foreign instead of being followed.
SettingsStore::Ownership SettingsStore::inspect(std::string& why) {
    struct stat sb {};
    if (::lstat(file_.c_str(), &sb) != 0) {
        if (errno == ENOENT) return Ownership::Absent;
        why = std::strerror(errno);
        return Ownership::Unreadable;
    }
    if (S_ISLNK(sb.st_mode)) {
        why = "it is a symbolic link";
        return Ownership::Foreign;
    }
    if (S_ISDIR(sb.st_mode)) {
        why = "it is a directory";
        return Ownership::Foreign;
    }
    if (!S_ISREG(sb.st_mode)) {
        why = "it is not a regular file";
        return Ownership::Foreign;
    }
    // With a WAL beside it, an empty main file may belong to a database whose pages were not
    // copied back yet, so it is not replaced as absent. loadReadOnly() then finds no table in it
    // and calls it foreign.
    struct stat wal {};
    const fs::path walFile = file_.string() + "-wal";
    const bool hasWal = ::lstat(walFile.c_str(), &wal) == 0 && S_ISREG(wal.st_mode) && wal.st_size > 0;
    // An empty file with no journal beside it holds nothing: a first creation cut short.
    if (sb.st_size == 0 && !hasWal) return Ownership::Absent;

    // O_NOFOLLOW covers the time since lstat(): a link put there meanwhile makes the open fail.
    // The descriptor has to be closed before SQLite opens the file, because closing any descriptor
    // of a file drops the process's POSIX locks on it.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return Ownership::Unreadable;
    }
    char header[16] = {};
    const ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    // The magic is 16 bytes: 15 characters and the literal's terminating zero. A file shorter than
    // that gives a short read and fails too.
    if (sb.st_size > 0 && (n != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)) {
        why = "it is not a database";
        return Ownership::Unreadable;
    }
    return loadReadOnly(why) ? ownershipSeen_ : Ownership::Unreadable;
}

// Works in two passes: the first decides whose file it is and whether it is whole, the second
// opens it normally and fills values_. True means ownershipSeen_ is valid; if that is Foreign,
// nothing was loaded and why holds the reason. False means the file could not be read or is
// damaged.
bool SettingsStore::loadReadOnly(std::string& why) {
    sqlite3* ro = nullptr;
    auto failed = [&](const char* what) {
        why = std::string(what) + ": " + (ro ? sqlite3_errmsg(ro) : "out of memory");
        sqlite3_close(ro);
        return false;
    };
    // Fetches the first column of the first row. No row at all still counts as success and leaves
    // out unchanged.
    auto single = [&](const char* sql, std::string& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(ro, sql, -1, &st, nullptr) != SQLITE_OK) return false;
        const int r = sqlite3_step(st);
        if (r == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        return r == SQLITE_ROW || r == SQLITE_DONE;
    };
    std::string appId, version, check;
    // The file is judged on its own bytes (immutable: no journal, no shared memory, no
    // file made beside it), so that a file that is not ours is only ever read.
    int rc = sqlite3_open_v2((uriPath(file_) + "?immutable=1").c_str(), &ro,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) return failed("cannot open");

    if (!single("PRAGMA application_id", appId) || !single("PRAGMA user_version", version))
        return failed("cannot read its header");

    // The whole schema, in one list: a file of ours holds our table and nothing else.
    std::vector<std::string> schema;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(ro, "SELECT type || ' ' || name FROM sqlite_master ORDER BY 1", -1, &st, nullptr) !=
            SQLITE_OK)
            return failed("cannot read its tables");
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return failed("cannot read its tables");
    }
    std::string columns;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(ro, "SELECT group_concat(name, ',') FROM pragma_table_info('settings')", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            columns = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    // One schema entry is enough because a WITHOUT ROWID table has no separate index entry for its
    // primary key. An added index, view or trigger makes the list differ.
    const bool ourTable = schema == std::vector<std::string>{"table settings"} && columns == "key,kind,value";
    const long id = std::strtol(appId.c_str(), nullptr, 10);
    if (id == kApplicationId) {
        // A newer schema is treated as foreign, so this version neither loads nor rewrites it; an
        // equal or lower number passes.
        if (std::strtol(version.c_str(), nullptr, 10) > kSchemaVersion) {
            why = "it was written by a newer version of the game";
            sqlite3_close(ro);
            ownershipSeen_ = Ownership::Foreign;
            return true;
        }
        if (!ourTable) return failed("its table is missing or changed");
        ownershipSeen_ = Ownership::Ours;
    } else if (id == 0 && ourTable) {
        // A file from before the id was stamped.
        ownershipSeen_ = Ownership::Legacy;
    } else {
        why = id != 0 ? "it carries another program's application id" : "it is another database";
        sqlite3_close(ro);
        ownershipSeen_ = Ownership::Foreign;
        return true;
    }
    // The check gives one row "ok" or rows of problems, of which single() keeps the first for the
    // message.
    if (!single("PRAGMA quick_check", check)) return failed("cannot be checked");
    if (check != "ok") {
        why = "it is damaged: " + check;
        sqlite3_close(ro);
        return false;
    }
    sqlite3_close(ro);
    ro = nullptr;

    // Ours: read it as SQLite reads it, with what a journal beside it still holds.
    rc = sqlite3_open_v2(file_.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    bool loaded = rc == SQLITE_OK && loadAll(ro);
    if (!loaded && ro && isReadOnlyCode(sqlite3_errcode(ro))) {
        // In a directory we cannot write, a store left without its shared-memory file can
        // only be read alone, which a clean close has brought up to date.
        sqlite3_close(ro);
        ro = nullptr;
        rc = sqlite3_open_v2((uriPath(file_) + "?immutable=1").c_str(), &ro,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI, nullptr);
        // Rows from a first attempt that stopped midway are simply overwritten, as loadAll()
        // starts again from the beginning.
        loaded = rc == SQLITE_OK && loadAll(ro);
    }
    if (!loaded) return failed("cannot be read");
    sqlite3_close(ro);
    return true;
}

bool SettingsStore::createFresh(std::string& why, int& code) {
    // Made under another name and renamed into place when complete, so that a kill at
    // any moment leaves either no store or a whole one with its id and its table.
    const fs::path temp = file_.string() + ".new";
    std::error_code ec;
    // Leftovers of an attempt that was killed; SQLite could otherwise apply the stale journal to
    // the new file of the same name.
    fs::remove(temp, ec);
    fs::remove(temp.string() + "-journal", ec);
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
    if (code == SQLITE_OK) {
        // synchronous is set before BEGIN because it cannot be changed inside a transaction. The
        // id and version live in the database header and are committed together with the table.
        const std::string sql = "PRAGMA synchronous=FULL; BEGIN; " + std::string(kTableSql) +
                                "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
        code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) code = sqlite3_extended_errcode(db);
    }
    if (code != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        fs::remove(temp, ec);
        return false;
    }
    sqlite3_close(db);
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        // errno is translated to SQLite codes so that open() can sort both kinds of failure with
        // the same helpers: ENOSPC becomes DiskFull, anything else ReadOnly.
        code = errno == ENOSPC ? SQLITE_FULL : SQLITE_CANTOPEN;
        why = std::strerror(errno);
        fs::remove(temp, ec);
        return false;
    }
    syncDirectory(file_.parent_path());
    return true;
}

// Opens the connection that later writes use. There is no CREATE flag, as the file exists by now
// and one that vanished must be an error, not a new empty database. On false db_ is null again,
// while values_ keeps what inspect() loaded.
bool SettingsStore::openForWriting(bool stampId) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    auto failed = [&](int code) {
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        closeDb();
        setTrouble(isReadOnlyCode(code) ? Trouble::ReadOnly : isFullCode(code) ? Trouble::DiskFull : Trouble::Damaged,
                   "The progress file " + file_.string() + " cannot be written (" + msg + ").");
        return false;
    };
    if (rc != SQLITE_OK) return failed(rc);
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);

    sqlite3_stmt* journal = nullptr;
    // SQLite does not report a refused mode as an error: the returned row names the mode now in
    // force, so it has to be read. It is copied before the finalize, which frees the text.
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &journal, nullptr)) != SQLITE_OK) return failed(rc);
    rc = sqlite3_step(journal);
    const unsigned char* modeText = rc == SQLITE_ROW ? sqlite3_column_text(journal, 0) : nullptr;
    const std::string mode = modeText ? reinterpret_cast<const char*>(modeText) : "";
    sqlite3_finalize(journal);
    if (rc != SQLITE_ROW) return failed(sqlite3_extended_errcode(db_));
    if (mode != "wal")
        logLine("settings: the file system refused the WAL journal; using the \"", mode,
                "\" journal, which is as safe but slower");

    // synchronous belongs to the connection, not the file, so it is set at each open. FULL syncs
    // the WAL at each commit, where NORMAL could lose the latest commits in a power cut.
    std::string setup = "PRAGMA synchronous=FULL;";
    if (stampId)
        setup += " BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
                 "NOT NULL, value) WITHOUT ROWID; PRAGMA application_id=" +
                 std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                 "; COMMIT;";
    if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed(rc);
    }
    const char* statements[][2] = {
        {"INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
         nullptr},
        {"DELETE FROM settings WHERE key = ?1", nullptr},
        {"DELETE FROM settings", nullptr},
    };
    // Same order as the statements above. If one cannot be prepared, closeDb() finalizes those
    // that were.
    sqlite3_stmt** targets[] = {&upsert_, &remove_, &clear_};
    for (int i = 0; i < 3; ++i)
        if ((rc = sqlite3_prepare_v2(db_, statements[i][0], -1, targets[i], nullptr)) != SQLITE_OK) return failed(rc);
    return true;
}

// Adds the rows to values_ without clearing it first. False means that reading stopped on an
// error; a row of unknown form is only skipped.
bool SettingsStore::loadAll(sqlite3* db) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &select, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // The text is fetched before its size, since fetching can convert it and change the byte
        // count. Using the count keeps an embedded zero in the key.
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        const int storage = sqlite3_column_type(select, 2);
        Value v;
        bool ok = true;
        if (kind == kInt && storage == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_column_int64(select, 2);
            // SQLite integers have 64 bits: 3000000000 is marked not ok here, and the narrowed v
            // is then dropped.
            ok = n >= INT_MIN && n <= INT_MAX;
            v = static_cast<int>(n);
        } else if (kind == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            v = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (kind == kText && storage == SQLITE_TEXT) {
            v = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                            static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
        } else {
            ok = false;
        }
        if (!ok) {
            // Left in the file as it is: only a later write of the key replaces it.
            logLine("settings: the stored value of \"", key, "\" has an unknown form; the key reads as absent");
            continue;
        }
        values_.insert_or_assign(std::move(key), Entry{std::move(v)});
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

template <class T>
std::optional<T> SettingsStore::read(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second.value)) return *v;
    std::optional<T> converted = convert<T>(it->second.value);
    // Logged once per entry, so that a value read often does not fill the log. A new write
    // replaces the whole Entry and this flag with it.
    if (!it->second.noticeLogged && log_) {
        it->second.noticeLogged = true;
        log_->writeParts("settings: \"", key, "\" holds ", kindName(it->second.value.index()), " but was read as ",
                         wantedName<T>(), converted ? "; read as " + shown(*converted) : "; the default is used");
    }
    return converted;
}

// Limits the value on reading only; the stored one stays. With a range of 0 to 10, a stored 12
// reads as 10 and -3 as 0. getFloat() and getString() do not pass through here and return the
// value unlimited.
std::optional<int> SettingsStore::tryInt(std::string_view key) const {
    std::optional<int> v = read<int>(key);
    if (!v) return v;
    auto r = ranges_.find(key);
    if (r == ranges_.end()) return v;
    const auto [lo, hi] = r->second;
    if (*v >= lo && *v <= hi) return v;
    const int clamped = *v < lo ? lo : hi;
    auto it = values_.find(key);
    // The flag is shared with read(), so a text converted to an out-of-range int logs only the
    // conversion.
    if (!it->second.noticeLogged && log_) {
        it->second.noticeLogged = true;
        log_->writeParts("settings: \"", key, "\" holds ", *v, ", outside ", lo, " to ", hi, "; read as ", clamped);
    }
    return clamped;
}

void SettingsStore::setIntRange(std::string_view key, int lo, int hi) {
    ranges_.insert_or_assign(std::string(key), std::make_pair(lo, hi));
}

// def is returned as given, without being brought into the range.
int SettingsStore::getInt(std::string_view key, int def) const { return tryInt(key).value_or(def); }

float SettingsStore::getFloat(std::string_view key, float def) const { return read<float>(key).value_or(def); }

std::string SettingsStore::getString(std::string_view key, std::string def) const {
    std::optional<std::string> v = read<std::string>(key);
    return v ? std::move(*v) : std::move(def);
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool SettingsStore::setInt(std::string_view key, int value) {
    Batch b;
    b.setInt(key, value);
    return apply(b);
}

bool SettingsStore::setFloat(std::string_view key, float value) {
    Batch b;
    b.setFloat(key, value);
    return apply(b);
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    Batch b;
    b.setString(key, value);
    return apply(b);
}

bool SettingsStore::apply(const Batch& batch) {
    // Memory first: the run goes on with what the player has, whatever the disk says.
    std::vector<std::string> keys;
    keys.reserve(batch.writes_.size());
    // values_ must be up to date before commit(), because writeRow() takes the value from there
    // and not from the batch.
    for (const auto& [key, value] : batch.writes_) {
        auto it = values_.find(key);
        if (it == values_.end()) values_.emplace(key, Entry{value});
        else it->second = Entry{value};
        keys.push_back(key);
    }
    return commit(keys);
}

bool SettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Committed even when the key was not in memory: loadAll() may have skipped a row of that name
    // which is still in the file.
    return commit({std::string(key)});
}

bool SettingsStore::deleteAll() {
    values_.clear();
    // The wipe covers the older waiting keys. Keys set after a failed wipe join pending_ again and
    // are written after it.
    pending_.clear();
    pendingClear_ = true;
    return commit({});
}

// Brings one row in line with values_ as it is now: a key found there is upserted, a missing one
// deleted. So pending_ needs only names, and a key changed five times while the disk was full is
// written once.
bool SettingsStore::writeRow(const std::string& key) {
    auto it = values_.find(key);
    sqlite3_stmt* st = it == values_.end() ? remove_ : upsert_;
    // Bindings survive a reset, so those of the former row are cleared before new ones are made.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // SQLITE_STATIC is safe: the statement is stepped and reset before the texts go away.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = SQLITE_OK;
    if (it != values_.end()) {
        const Value& v = it->second.value;
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(st, 2, kInt);
            rc = sqlite3_bind_int(st, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_int(st, 2, kFloat);
            rc = sqlite3_bind_double(st, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_int(st, 2, kText);
            rc = sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    // A failed bind of the value skips the step and fails the row. The reset ends the statement,
    // so that it is not still active at COMMIT.
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

bool SettingsStore::commit(const std::vector<std::string>& keys) {
    // Without an open file the change counts as done in memory, and nothing is queued.
    if (!db_) return true;
    for (const std::string& k : keys) pending_.insert(k);
    // Everything that has not reached the file yet goes in one transaction with the new
    // writes, so a full disk that empties again catches up at the next change.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The wipe has to come before the rows; the other way round it would delete the values set
    // since.
    if (ok && pendingClear_) {
        sqlite3_reset(clear_);
        ok = sqlite3_step(clear_) == SQLITE_DONE;
        sqlite3_reset(clear_);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = writeRow(*it);
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        if (!pending_.empty() || pendingClear_) {
            if (failing_) logLine("settings: progress is saved again");
        }
        pending_.clear();
        pendingClear_ = false;
        failing_ = false;
        return true;
    }
    // The code is read before ROLLBACK, which would replace it. pending_ and pendingClear_ are
    // left as they are, so the next commit tries everything again.
    const int rc = sqlite3_extended_errcode(db_);
    writeError_ = sqlite3_errstr(rc);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Counts runs of failures, not single ones: three failed commits in a row add 1, and the next
    // 1 comes only after a success in between.
    if (!failing_) ++failureRuns_;
    failing_ = true;
    logLine("settings: could not write ", keys.empty() ? std::string("the waiting changes") : "\"" + keys.front() + "\"",
            ": " + writeError_ + "; the value is kept in memory and written at the next change");
    return false;
}

// Checks the open file in full, which takes longer than the quick_check made at loading. With no
// file open there is nothing to check and the answer is true.
bool SettingsStore::verifyIntegrity() {
    if (!db_) return true;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
        logLine("settings: integrity check could not run: ", sqlite3_errmsg(db_));
        return false;
    }
    bool ok = true;
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string_view line = text ? text : "";
        ++rows;
        if (line != "ok") {
            ok = false;
            logLine("settings: integrity check: ", line);
        }
    }
    if (rc != SQLITE_DONE) {
        ok = false;
        logLine("settings: integrity check failed: ", sqlite3_errstr(rc));
    }
    sqlite3_finalize(check);
    // A sound database gives the single row "ok"; no row at all does not count as a pass.
    return ok && rows > 0;
}

void SettingsStore::logLine(std::string_view a, std::string_view b, std::string_view c) const {
    if (log_) log_->writeParts(a, b, c);
}

}  // namespace quellix::platform
