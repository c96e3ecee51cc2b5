#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "hoops.db";
constexpr int kBusyTimeoutMs = 250;
// Marks the file as this game's store ("Hoop" as a big-endian number), so that a database of some
// other program found under our file name is moved aside rather than written into.
constexpr const char* kApplicationId = "1215262576";

// The kind column holds the Kind as a number; the value column has no declared type (no affinity),
// so SQLite keeps each value exactly as bound: TEXT, INTEGER or REAL (NULL for a NaN float). An
// ordinary rowid table on purpose: its rows of a few KB (the profile text) fit on their leaf page,
// while a WITHOUT ROWID table moves anything past about 1 KB to overflow pages, which made a save of
// a 2 KB text about 30% slower (store_bench). quick_check at Open also covers the key index.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// Error codes that mean the file's bytes are not a database we can read, as opposed to a file we
// can't reach right now (locked, no permission, I/O error), which must not be moved aside.
bool IsUnreadableCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

bool SameValue(const std::variant<std::string, int32_t, float>& a,
               const std::variant<std::string, int32_t, float>& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

constexpr const char* kSiblings[] = {"-wal", "-shm"};

// Renames a file that is not a readable database, with its -wal and -shm files, to the first free
// name of hoops.db.corrupt, hoops.db.corrupt1, ... so that nothing is overwritten and the three stay
// together. Siblings that were not there before we opened the file are SQLite's own (an empty -wal,
// the shared-memory index) and are removed instead. Returns the new name of the database file, or
// empty when it could not be moved.
std::string MoveAside(const std::string& path, const bool (&siblingExisted)[2], Log& log) {
    std::string target;
    for (int n = 0; n < 10000 && target.empty(); ++n) {
        std::string candidate = path + ".corrupt" + (n == 0 ? std::string() : std::to_string(n));
        bool taken = Exists(candidate);
        for (const char* s : kSiblings) taken = taken || Exists(candidate + s);
        if (!taken) target = candidate;
    }
    if (target.empty()) {
        log.Write("Store: no free name to move the unreadable " + path + " aside");
        return {};
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        log.Write("Store: could not move the unreadable " + path + " aside: " + ec.message());
        return {};
    }
    for (int i = 0; i < 2; ++i) {
        const std::string sibling = path + kSiblings[i];
        if (!Exists(sibling)) continue;
        if (!siblingExisted[i] && (i == 1 || fs::file_size(sibling, ec) == 0)) {
            fs::remove(sibling, ec);
            if (!ec) continue;
        }
        fs::rename(sibling, target + kSiblings[i], ec);
        if (ec) {
            // A stray -wal beside a fresh database could be applied to it: put the file back and give
            // up on the disk for this run instead.
            log.Write("Store: could not move " + sibling + " aside: " + ec.message());
            std::error_code back;
            fs::rename(target, path, back);
            return {};
        }
    }
    return target;
}

// Runs one pragma and returns the first column of its first row ("" when it has none).
int PragmaText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(raw, 0))
            out.assign(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(raw);
    return rc;
}

}  // namespace

void KeyValueStore::StatementDeleter::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

KeyValueStore::KeyValueStore(Log& log) : log_(log) {}

KeyValueStore::~KeyValueStore() {
    CloseFile();
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& directory, Log& log) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(log));
    if (directory.empty()) {
        log.Write("Store: no data folder given; keeping values in memory for this run");
        return store;
    }
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec || !fs::is_directory(directory, ec)) {
        log.Write("Store: could not create the data folder " + directory + (ec ? ": " + ec.message() : "") +
                  "; keeping values in memory for this run");
        return store;
    }
    const std::string path = (fs::path(directory) / kFileName).string();

    const bool siblingExisted[2] = {Exists(path + kSiblings[0]), Exists(path + kSiblings[1])};
    OpenResult result = store->OpenFile(path);
    if (result == OpenResult::Unreadable) {
        store->CloseFile();
        const std::string aside = MoveAside(path, siblingExisted, log);
        if (aside.empty()) {
            result = OpenResult::Failed;
        } else {
            log.Write("Store: " + path + " was not a readable database; moved it aside to " + aside +
                      " and started an empty store");
            result = store->OpenFile(path);
        }
    }
    if (result != OpenResult::Ok) {
        store->CloseFile();
        log.Write("Store: could not open " + path + "; keeping values in memory for this run");
    }
    return store;
}

KeyValueStore::OpenResult KeyValueStore::OpenFile(const std::string& path) {
    CloseFile();
    // One thread owns the store, so SQLite's own mutexes are not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        log_.Write("Store: could not open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        CloseFile();
        return OpenResult::Failed;
    }
    path_ = path;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file has passed every check, closing must leave it and its -wal exactly as found:
    // by default the last connection to close checkpoints the -wal into the file and deletes it,
    // which would write into a damaged file and throw away the commits still in its -wal.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [&](int code, const std::string& what) {
        log_.Write("Store: " + what + " " + path + ": " + sqlite3_errmsg(db_));
        return IsUnreadableCode(code) ? OpenResult::Unreadable : OpenResult::Failed;
    };

    // Everything is read and checked before the first write, so a file that turns out not to be ours
    // is moved aside as it was found. The file is small: checking every page at start costs little and
    // catches a damaged file before the game writes into it. Garbage shows up as "not a database".
    std::string check;
    rc = PragmaText(db_, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return fail(rc, "could not read");
    if (check != "ok") {
        log_.Write("Store: " + path + " failed its integrity check: " + check);
        return OpenResult::Unreadable;
    }
    std::string appId;
    std::string objects;
    rc = PragmaText(db_, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = PragmaText(db_, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) return fail(rc, "could not read");
    const bool ours = appId == kApplicationId;
    if (!ours && objects != "0") {
        log_.Write("Store: " + path + " holds another program's database");
        return OpenResult::Unreadable;
    }
    if (ours) {
        // A table of ours with other columns (a damaged file, or a later version's) doesn't prepare.
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM kv", -1, &raw, nullptr);
        Statement selectAll(raw);
        if (rc != SQLITE_OK) {
            log_.Write("Store: " + path + " does not hold the store's table: " + sqlite3_errmsg(db_));
            return OpenResult::Unreadable;
        }
        const OpenResult loaded = LoadAll(selectAll.get());
        if (loaded != OpenResult::Ok) return loaded;
    }

    std::string mode;
    rc = PragmaText(db_, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(rc, "could not set the journal mode of");
    if (mode != "wal")
        log_.Write("Store: WAL journal not available for " + path + " (journal mode " + mode + ")");
    std::string ignored;
    rc = PragmaText(db_, "PRAGMA synchronous=NORMAL", ignored);
    if (rc != SQLITE_OK) return fail(rc, "could not set synchronous=NORMAL on");
    if (!ours) {
        // One transaction: a file carrying our id always has the table.
        const std::string setup =
            std::string("BEGIN; PRAGMA application_id=") + kApplicationId + "; " + kCreateTable + "; COMMIT";
        rc = sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const OpenResult result = fail(rc, "could not create the table in");
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    }
    if (!PrepareStatements()) return OpenResult::Failed;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

void KeyValueStore::CloseFile() {
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    erase_.reset();
    clear_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    cache_.clear();
    unreadable_.clear();
}

bool KeyValueStore::PrepareStatements() {
    struct Item {
        Statement* stmt;
        const char* sql;
    };
    const Item items[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&erase_, "DELETE FROM kv WHERE key = ?1"},
        {&clear_, "DELETE FROM kv"},
    };
    for (const Item& item : items) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_, item.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        item.stmt->reset(raw);
        if (rc != SQLITE_OK) {
            log_.Write("Store: could not prepare the store's statements on " + path_ + ": " +
                       sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

KeyValueStore::OpenResult KeyValueStore::LoadAll(sqlite3_stmt* stmt) {
    int skipped = 0;
    std::string firstSkipped;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            // A key that is not text can't be addressed by the game; leave the row alone.
            ++skipped;
            continue;
        }
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const int type = sqlite3_column_type(stmt, 2);
        const sqlite3_int64 kind =
            sqlite3_column_type(stmt, 1) == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 1) : -1;
        std::optional<Value> value;
        if (kind == static_cast<int>(Kind::Text) && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        } else if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                value = static_cast<int32_t>(v);
        } else if (kind == static_cast<int>(Kind::Float) && type == SQLITE_FLOAT) {
            value = static_cast<float>(sqlite3_column_double(stmt, 2));
        } else if (kind == static_cast<int>(Kind::Float) && type == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();
        }
        if (!value) {
            if (skipped++ == 0) firstSkipped = key;
            unreadable_.insert(key);
            continue;
        }
        cache_.emplace(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) {
        log_.Write("Store: could not read the values in " + path_ + ": " + sqlite3_errmsg(db_));
        return IsUnreadableCode(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    if (skipped > 0)
        log_.Write("Store: ignored " + std::to_string(skipped) + " unreadable value(s) in " + path_ +
                   (firstSkipped.empty() ? std::string() : " (first under key '" + firstSkipped + "')"));
    return OpenResult::Ok;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return Find(key) != nullptr;
}

std::optional<KeyValueStore::Kind> KeyValueStore::KindOf(const std::string& key) const {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    return static_cast<Kind>(v->index());
}

std::string KeyValueStore::GetString(const std::string& key, std::string def) const {
    const Value* v = Find(key);
    if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
    return def;
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
    const Value* v = Find(key);
    if (const auto* i = v ? std::get_if<int32_t>(v) : nullptr) return *i;
    return def;
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
    const Value* v = Find(key);
    if (const auto* f = v ? std::get_if<float>(v) : nullptr) return *f;
    return def;
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(cache_.size());
    for (const auto& [key, value] : cache_) keys.push_back(key);
    return keys;
}

void KeyValueStore::SetString(const std::string& key, std::string value) {
    Set(key, Value(std::move(value)));
}
void KeyValueStore::SetInt(const std::string& key, int value) {
    Set(key, Value(static_cast<int32_t>(value)));
}
void KeyValueStore::SetFloat(const std::string& key, float value) {
    Set(key, Value(value));
}

void KeyValueStore::Set(const std::string& key, Value value) {
    auto it = cache_.find(key);
    // The cache is the disk with the pending writes applied: an equal value is already what the next
    // Save would leave on the disk, so it adds no work.
    if (it != cache_.end() && SameValue(it->second, value)) return;
    if (it != cache_.end()) {
        it->second = value;
    } else {
        cache_.emplace(key, value);
    }
    pending_[key] = std::move(value);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    const bool present = cache_.erase(key) > 0;
    if (!present && !unreadable_.contains(key)) return;
    pending_[key] = std::nullopt;
}

void KeyValueStore::DeleteAll() {
    cache_.clear();
    pending_.clear();
    pendingClear_ = true;
}

const KeyValueStore::Value* KeyValueStore::Find(const std::string& key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

bool KeyValueStore::Execute(sqlite3_stmt* stmt, const char* what, const std::string* key) {
    const int rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok)
        log_.Write(std::string("Store: save failed at ") + what +
                   (key ? " of '" + *key + "'" : std::string()) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool KeyValueStore::WritePending() {
    if (!Execute(begin_.get(), "begin")) return false;
    if (pendingClear_ && !Execute(clear_.get(), "delete all")) return false;
    for (const auto& [key, value] : pending_) {
        // Bound as static: the key and value live in pending_, untouched until the step is done.
        if (!value) {
            sqlite3_bind_text64(erase_.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (!Execute(erase_.get(), "delete", &key)) return false;
            continue;
        }
        sqlite3_stmt* stmt = upsert_.get();
        int rc = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, static_cast<int>(value->index()));
        if (rc == SQLITE_OK) {
            if (const auto* s = std::get_if<std::string>(&*value)) {
                rc = sqlite3_bind_text64(stmt, 3, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else if (const auto* i = std::get_if<int32_t>(&*value)) {
                rc = sqlite3_bind_int(stmt, 3, *i);
            } else {
                const float f = std::get<float>(*value);
                // A float widens to a double exactly; SQLite would turn a NaN into NULL anyway.
                rc = std::isnan(f) ? sqlite3_bind_null(stmt, 3)
                                   : sqlite3_bind_double(stmt, 3, static_cast<double>(f));
            }
        }
        if (rc != SQLITE_OK) {
            log_.Write("Store: save failed binding the value of '" + key + "': " + sqlite3_errstr(rc));
            sqlite3_clear_bindings(stmt);
            return false;
        }
        if (!Execute(stmt, "write", &key)) return false;
    }
    return Execute(commit_.get(), "commit");
}

bool KeyValueStore::Save() {
    if (!HasPendingWrites()) return true;
    if (!db_) {
        pending_.clear();
        pendingClear_ = false;
        return true;
    }
    if (!WritePending()) {
        // A failed step or commit can leave the transaction open; end it so nothing of it lands.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_step(rollback_.get());
            sqlite3_reset(rollback_.get());
        }
        log_.Write("Store: " + std::to_string(pending_.size() + (pendingClear_ ? 1 : 0)) +
                   " pending write(s) kept for the next save");
        return false;
    }
    if (pendingClear_) {
        unreadable_.clear();
    } else {
        for (const auto& [key, value] : pending_) unreadable_.erase(key);
    }
    pending_.clear();
    pendingClear_ = false;
    return true;
}

}  // namespace engine
