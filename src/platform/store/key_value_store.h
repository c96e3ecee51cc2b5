/* The game's persistent key-value store (settings, the profile, records): text, 32-bit int and float
 * values under text keys, kept in one SQLite file `hoops.db` in the data folder.
 *
 * Serves: every saved value of the game. Reads come from an in-memory copy of the whole table, loaded
 * at Open, so getters never touch the disk; writes change that copy at once and reach the disk only at
 * the next Save, all of them in one transaction (all or nothing).
 * Limits: meant for a small table (it is read whole at Open). One thread, one store per file: the
 * store is not thread-safe, and another process writing the same file is not seen until a reopen.
 * A text value may be up to SQLite's limit (1e9 bytes); a float NaN reads back as the canonical quiet
 * NaN (SQLite stores NaN as NULL), every other float reads back bit-exact.
 * Settings: WAL journal, synchronous=NORMAL (a commit survives the game being killed; a power cut may
 * lose the last commits but never tears one), busy timeout 250 ms, the file checked page by page
 * (quick_check) at Open and marked with the game's application id; one table
 * kv(key TEXT PRIMARY KEY, kind INTEGER, value).
 * Dependencies: SQLite 3 (linked privately by the platform library); the engine's Log.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
  public:
    enum class Kind { Text, Int, Float };

    // Opens or creates `directory`/hoops.db, creating the directory (recursively) when missing.
    // Never returns null and never throws:
    // - a file that is not a readable database (garbage, truncated, corrupt, another program's schema)
    //   is moved aside to hoops.db.corrupt (hoops.db.corrupt1, 2, ... when taken), together with its
    //   -wal and -shm files, a log line says so, and a fresh empty store is created in its place;
    // - when the directory can't be created, or the file can't be opened even after that, the store
    //   lives in memory only for this run (IsPersistent() is false) and a log line says why.
    // `log` must outlive the store.
    static std::unique_ptr<KeyValueStore> Open(const std::string& directory, Log& log);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(const std::string& key) const;
    std::optional<Kind> KindOf(const std::string& key) const;
    // A missing key, or a key holding another kind of value, gives `def`.
    std::string GetString(const std::string& key, std::string def = "") const;
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    // Every key, sorted by bytes.
    std::vector<std::string> Keys() const;

    // Visible to the getters at once; written to the disk by the next Save.
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes everything changed since the last successful Save in one transaction: a DeleteAll first,
    // then the later writes. On failure nothing of it reaches the disk, a log line says why, false is
    // returned and the writes stay pending for the next Save. With nothing pending: no disk work, true.
    // An in-memory store has nowhere to write: its Save just forgets the pending list and returns true.
    // Writes still pending when the store is destroyed are dropped: saving is the caller's decision.
    bool Save();

    bool HasPendingWrites() const { return pendingClear_ || !pending_.empty(); }
    bool IsPersistent() const { return db_ != nullptr; }
    // The database file, or empty for an in-memory store.
    const std::string& path() const { return path_; }

  private:
    using Value = std::variant<std::string, int32_t, float>;  // index order matches Kind
    struct StatementDeleter {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
    enum class OpenResult { Ok, Unreadable, Failed };

    explicit KeyValueStore(Log& log);
    OpenResult OpenFile(const std::string& path);
    void CloseFile();
    bool PrepareStatements();
    OpenResult LoadAll(sqlite3_stmt* selectAll);
    bool Execute(sqlite3_stmt* stmt, const char* what, const std::string* key = nullptr);
    bool WritePending();
    void Set(const std::string& key, Value value);
    const Value* Find(const std::string& key) const;

    Log& log_;
    std::string path_;
    // Null for an in-memory store. CloseFile finalises the statements before closing it.
    sqlite3* db_ = nullptr;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    Statement erase_;
    Statement clear_;

    std::map<std::string, Value> cache_;
    // Writes since the last Save: a key's latest value, or nullopt for a deleted key. A DeleteAll
    // empties the list and sets pendingClear_, so it is applied before the writes that followed it.
    std::map<std::string, std::optional<Value>> pending_;
    bool pendingClear_ = false;
    // Keys of rows on disk that could not be read at Open: not in the cache, but a DeleteKey of one
    // must still reach the disk.
    std::set<std::string> unreadable_;
};

}  // namespace engine
