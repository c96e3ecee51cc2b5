/*
 * Checks a key-value store that keeps its data in an SQLite file, from both ends: through the
 * store's own calls and through the file on disk. Each fixture test gets a fresh temporary folder,
 * writes through one store, then usually opens a second store on that folder, so the second answer
 * can only come from what was saved. Where the store's API can't create a situation, a raw SQLite
 * connection or plain file writes set it up before or between the store's calls. The parameterized
 * suite feeds damaged or foreign files to one shared test body, which then requires a working
 * store. Blocks and resets that close a store or connection are part of the tests, since they
 * decide what is on disk when the next one opens.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"

using engine::KeyValueStore;
using Kind = engine::KeyValueStore::Kind;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes unchanged on the way in. A file that can't be opened reads as an
// empty string, just like an empty file, so a caller who must tell the two apart has to check that
// the file exists.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is closed when the function returns, so the bytes
// are in the file before a store or SQLite opens it.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A raw SQLite connection on the store's file, for what the store's API can't do on purpose: make a
// write fail, hold the write lock, plant rows the store did not write.
struct RawDb {
    // sqlite3_open creates a missing file when it is first written, and the corruption cases use
    // that to build a database from nothing. The check is an EXPECT because GoogleTest's fatal
    // ASSERT macros can't be used in a constructor.
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK); }
    // Closing also rolls back a transaction left open, so a test that stops early does not leave
    // the write lock behind.
    ~RawDb() { sqlite3_close(db); }
    void Exec(const char* sql) {
        char* error = nullptr;
        // SQLite allocates the message only on failure, so the pointer stays null on success. It
        // is printed before it is freed, and sqlite3_free accepts null.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3* db = nullptr;
};

// Gives each test its own folder and two separate logs, so tests can't see each other's files and
// a message can be tied to the store that caused it. The logs are members and outlive the stores
// held in a test's local variables.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hoops_store_XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, hence the mutable string; dir_ is
        // copied from it only afterwards. A fatal failure here makes GoogleTest skip the test
        // body, so no test runs with an empty dir_.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        log_.SetQuiet(true);
        other_.SetQuiet(true);
    }
    // Runs after the test body has returned, when its local stores and raw connections are already
    // closed. The error_code overload reports a failed removal through ec instead of throwing.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<KeyValueStore> Open() { return KeyValueStore::Open(dir_.string(), log_); }
    // A second, independent store on the same folder: it sees only what reached the disk.
    std::unique_ptr<KeyValueStore> OpenOther() { return KeyValueStore::Open(dir_.string(), other_); }
    // The main database file. SQLite puts its -wal and -shm companions next to it under the same
    // name plus a suffix.
    fs::path File() const { return dir_ / "hoops.db"; }

    fs::path dir_;
    engine::Log log_;
    engine::Log other_;
};

TEST_F(StoreTest, KindsAndDefaultsInMemoryAndAfterReopen) {
    // One row both writes a key and says what must be read back. Only the field that matches kind
    // is compared; the other two are filler.
    struct Case {
        const char* key;
        std::function<void(KeyValueStore&)> set;
        Kind kind;
        std::string text;
        int integer;
        float real;
    };
    // The explicit length keeps all three bytes. Built from the literal alone, the string would
    // stop at the NUL and hold just "x", and the case would test nothing.
    const std::string withNul("x\0y", 3);
    const std::vector<Case> cases = {
        {"text", [](KeyValueStore& s) { s.SetString("text", "hello"); }, Kind::Text, "hello", 0, 0},
        {"empty", [](KeyValueStore& s) { s.SetString("empty", ""); }, Kind::Text, "", 0, 0},
        {"nul", [&](KeyValueStore& s) { s.SetString("nul", withNul); }, Kind::Text, withNul, 0, 0},
        {"min", [](KeyValueStore& s) { s.SetInt("min", std::numeric_limits<int32_t>::min()); }, Kind::Int, "",
         std::numeric_limits<int32_t>::min(), 0},
        {"max", [](KeyValueStore& s) { s.SetInt("max", std::numeric_limits<int32_t>::max()); }, Kind::Int, "",
         std::numeric_limits<int32_t>::max(), 0},
        {"real", [](KeyValueStore& s) { s.SetFloat("real", 2.5f); }, Kind::Float, "", 0, 2.5f},
        // Overwritten with another kind: the last kind wins.
        {"changed",
         [](KeyValueStore& s) {
             // After these two calls GetInt must return its default of -99, not 7: neither the old
             // integer nor a conversion of the text "7" may show through.
             s.SetInt("changed", 7);
             s.SetString("changed", "7");
         },
         Kind::Text, "7", 0, 0},
    };
    // A getter of another kind gives its default, never a conversion.
    auto check = [&](const KeyValueStore& s, const char* when) {
        // The defaults "def", -99 and -9.5 match no value in the table, so a getter that wrongly
        // falls back, or wrongly finds something, gives a visible mismatch.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + " key " + c.key);
            ASSERT_TRUE(s.HasKey(c.key));
            EXPECT_EQ(s.KindOf(c.key), c.kind);
            EXPECT_EQ(s.GetString(c.key, "def"), c.kind == Kind::Text ? c.text : "def");
            EXPECT_EQ(s.GetInt(c.key, -99), c.kind == Kind::Int ? c.integer : -99);
            EXPECT_EQ(s.GetFloat(c.key, -9.5f), c.kind == Kind::Float ? c.real : -9.5f);
        }
        EXPECT_FALSE(s.HasKey("missing"));
        EXPECT_EQ(s.KindOf("missing"), std::nullopt);
        EXPECT_EQ(s.GetString("missing", "d"), "d");
        EXPECT_EQ(s.GetInt("missing", 4), 4);
        EXPECT_EQ(s.GetFloat("missing", 1.5f), 1.5f);
        // The rows are written in the order text, empty, nul, min and so on, while Keys() must
        // come back sorted, so insertion order would fail here.
        EXPECT_EQ(s.Keys(),
                  (std::vector<std::string>{"changed", "empty", "max", "min", "nul", "real", "text"}));
    };

    auto store = Open();
    ASSERT_TRUE(store->IsPersistent());
    for (const Case& c : cases) c.set(*store);
    check(*store, "before save");
    ASSERT_TRUE(store->Save());
    // Closing the first store before the second check means the values have to come from the file
    // and not from an instance that is still alive.
    store.reset();
    check(*Open(), "after reopen");
}

// Memory and disk are compared at three moments: after a first save, with an overwrite, a delete
// and a new key pending, and after the second save. The three kinds of change are pending
// together, so one Save has to carry them all.
TEST_F(StoreTest, PendingWritesReachTheDiskOnlyAtSave) {
    auto store = Open();
    store->SetString("name", "first");
    store->SetInt("coins", 10);
    ASSERT_TRUE(store->Save());

    store->SetString("name", "second");
    store->DeleteKey("coins");
    store->SetFloat("volume", 0.5f);
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(store->GetString("name"), "second");
    EXPECT_FALSE(store->HasKey("coins"));
    {
        // A fresh store still finds the old name, the deleted coins and no volume. The block
        // closes it again before the first store saves.
        auto other = OpenOther();
        EXPECT_EQ(other->GetString("name"), "first");
        EXPECT_EQ(other->GetInt("coins"), 10);
        EXPECT_FALSE(other->HasKey("volume"));
    }
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->HasPendingWrites());
    auto other = OpenOther();
    EXPECT_EQ(other->GetString("name"), "second");
    EXPECT_FALSE(other->HasKey("coins"));
    EXPECT_EQ(other->GetFloat("volume"), 0.5f);
}

TEST_F(StoreTest, WritesNotSavedAreDroppedWithTheStore) {
    // The temporary store is destroyed at the end of this statement, so it is already closed when
    // the next line opens another on the same folder.
    Open()->SetInt("unsaved", 1);
    EXPECT_FALSE(Open()->HasKey("unsaved"));
}

TEST_F(StoreTest, DeleteAllThenSetInOneSave) {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("c", "3");
    ASSERT_TRUE(store->Save());

    store->SetInt("b", 20);  // pending before the wipe: wiped with it
    // Has to discard two things: the rows on disk and the pending b = 20. Writes made after it
    // must survive, which is why a and d are set below.
    store->DeleteAll();
    store->SetInt("a", 100);
    store->SetString("d", "new");
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "d"}));
    // The wipe is itself a pending change, so the disk still shows the three keys of the first
    // save.
    EXPECT_EQ(OpenOther()->Keys(), (std::vector<std::string>{"a", "b", "c"}));

    ASSERT_TRUE(store->Save());
    auto other = OpenOther();
    EXPECT_EQ(other->Keys(), (std::vector<std::string>{"a", "d"}));
    // The value on disk was 1 and the one set after the wipe is 100. Reading 100 shows the save
    // clears the table first and inserts afterwards; the other order would lose a and d.
    EXPECT_EQ(other->GetInt("a"), 100);
    EXPECT_EQ(other->GetString("d"), "new");
}

// A write that fails half-way through a save (here a trigger rejects one key) must leave the disk as
// it was, including a wipe that came first, and keep everything for the next save.
TEST_F(StoreTest, FailedSaveLandsNothingAndKeepsTheWrites) {
    auto store = Open();
    store->SetInt("old", 1);
    // This key is not set again after the wipe below, so it is the one that shows whether the wipe
    // was undone or carried out.
    store->SetInt("gone", 5);
    ASSERT_TRUE(store->Save());

    RawDb raw(File());
    // A trigger is stored in the database file, so it also fires for inserts made on the store's
    // own connection. RAISE(ABORT) fails the single INSERT and leaves it to the store to roll back
    // the rest of its transaction.
    raw.Exec(
        "CREATE TRIGGER reject BEFORE INSERT ON kv WHEN NEW.key = 'poison' "
        "BEGIN SELECT RAISE(ABORT, 'rejected'); END");
    store->DeleteAll();
    store->SetInt("a", 1);  // sorts before "poison": written before the failure
    store->SetInt("old", 2);
    store->SetString("poison", "x");
    // Cleared here so that the message looked for below can only come from this one Save.
    log_.Clear();
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log_.Contains("save failed")) << testing::PrintToString(log_.lines());
    EXPECT_TRUE(store->HasPendingWrites());
    {
        auto other = OpenOther();
        // Each part shows a different rollback: "gone" is back, so the wipe was undone; "a" is
        // absent, so the insert before the failure was undone; "old" is still 1, not 2.
        EXPECT_EQ(other->Keys(), (std::vector<std::string>{"gone", "old"}));
        EXPECT_EQ(other->GetInt("old"), 1);
    }

    raw.Exec("DROP TRIGGER reject");
    // Nothing is set again before this retry, so the wipe and the three writes must all have been
    // kept. This time "gone" really disappears, because the wipe runs again.
    ASSERT_TRUE(store->Save());
    auto other = OpenOther();
    EXPECT_EQ(other->Keys(), (std::vector<std::string>{"a", "old", "poison"}));
    EXPECT_EQ(other->GetInt("old"), 2);
}

// Another connection holding the write lock makes any disk write fail (busy), so a save that does
// no disk work is one that succeeds while the lock is held.
TEST_F(StoreTest, SaveWithNothingPendingDoesNoDiskWork) {
    auto store = Open();
    store->SetInt("n", 1);
    store->SetFloat("f", 0.25f);
    ASSERT_TRUE(store->Save());

    RawDb raw(File());
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write, and
    // the store could still save.
    raw.Exec("BEGIN IMMEDIATE");
    store->SetInt("n", 1);  // the value it already holds
    store->SetFloat("f", 0.25f);
    store->DeleteKey("absent");  // nothing to delete
    // The store compares a new value with the one it holds and ignores deletes of unknown keys, so
    // these three calls leave nothing pending.
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_TRUE(store->Save());

    store->SetInt("n", 2);
    // A real change under the same lock must fail. Without this step the successful Save above
    // would prove nothing, since the lock might not have been in the way.
    EXPECT_FALSE(store->Save());  // busy: kept
    // The transaction changed nothing; the commit only releases the lock. The Save after it works
    // from the kept n = 2.
    raw.Exec("COMMIT");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(OpenOther()->GetInt("n"), 2);
}

TEST_F(StoreTest, FloatsReadBackBitExact) {
    // Values that a detour through short decimal text or a careless conversion would alter:
    // repeating fractions, signed zero, the smallest and largest magnitudes, the infinities, and
    // the first float above 1. 16777217 has no exact float and is already rounded to 16777216
    // here, so that is what must return.
    const std::vector<float> values = {
        0.1f,
        1.0f / 3.0f,
        -0.0f,
        0.0f,
        16777217.0f,
        123456.789f,
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::epsilon(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(0x3f800001u),
    };
    {
        auto store = Open();
        for (size_t i = 0; i < values.size(); ++i) store->SetFloat("f" + std::to_string(i), values[i]);
        // Kept out of the list because only the kind and the fact of being NaN are checked, not
        // its exact bits.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        ASSERT_EQ(store->KindOf(key), Kind::Float) << key;
        // Bits are compared because -0.0f == 0.0f is true, so an ordinary comparison would miss a
        // lost sign. The default 42 is not in the list, so a value that was not found can't pass.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat(key, 42.0f)), std::bit_cast<uint32_t>(values[i]))
            << key << " " << values[i];
    }
    EXPECT_EQ(store->KindOf("nan"), Kind::Float);
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
}

TEST_F(StoreTest, KeysWithQuotesAndUnicode) {
    // Each key breaks some shortcut: quotes and the DROP TABLE text break SQL built by joining
    // strings, % _ * ? are wildcards to LIKE and GLOB, and "a" beside "a\0b" collide if a key is
    // cut at its NUL.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE kv; --",
        "back\\slash",
        "ключ",
        "バスケ",
        "🏀 hoops",
        "tab\there",
        "",
        "a",
        std::string("a\0b", 3),
        "%_*?",
    };
    {
        auto store = Open();
        for (const auto& k : keys) store->SetString(k, "value of " + k);
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    std::vector<std::string> sorted = keys;
    // std::string orders by byte value, so the UTF-8 keys sort after the ASCII ones. Keys() has to
    // follow this order, not one that depends on language or case.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->Keys(), sorted);
    for (const auto& k : keys) EXPECT_EQ(store->GetString(k), "value of " + k) << k;

    // Deletes bind their key too: only the exact key goes.
    store->DeleteKey("it's");
    store->DeleteKey(std::string("a\0b", 3));
    ASSERT_TRUE(store->Save());
    auto other = OpenOther();
    EXPECT_FALSE(other->HasKey("it's"));
    EXPECT_FALSE(other->HasKey(std::string("a\0b", 3)));
    // Had the NUL key been cut short when it was deleted, "a" would have gone instead of "a\0b".
    // This line and the size check catch that.
    EXPECT_TRUE(other->HasKey("a"));
    EXPECT_EQ(other->Keys().size(), keys.size() - 2);
}

TEST_F(StoreTest, CreatesAMissingFolderRecursively) {
    const fs::path nested = dir_ / "one" / "two" / "three";
    {
        // Only dir_ exists at this point, so three levels have to be created. The block closes the
        // store before the file is looked for.
        auto store = KeyValueStore::Open(nested.string(), log_);
        ASSERT_TRUE(store->IsPersistent());
        store->SetInt("x", 3);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_TRUE(fs::exists(nested / "hoops.db"));
    EXPECT_EQ(KeyValueStore::Open(nested.string(), other_)->GetInt("x"), 3);
}

TEST_F(StoreTest, FallsBackToMemoryWhenTheFolderCantBeMade) {
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // rights the user running the test has. Taking away write permission would not stop root.
    WriteBytes(dir_ / "plain_file", "not a folder");
    auto store = KeyValueStore::Open((dir_ / "plain_file" / "data").string(), log_);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(log_.Contains("in memory")) << testing::PrintToString(log_.lines());
    store->SetString("k", "v");
    // With no file behind it, Save still reports success and clears the pending state, so callers
    // need no separate path for a store that is only in memory.
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(store->GetString("k"), "v");
}

// Rows this store did not write (another version, a hand edit) are skipped with a log line; the
// rest of the file stays usable, and deleting such a key still reaches the disk.
TEST_F(StoreTest, SkipsUnreadableRows) {
    Open()->Save();  // creates the table
    {
        RawDb raw(File());
        // Only 'good' fits: an integer row with an integer in int32 range. The others have text
        // where a number belongs, 2^40, which is too large for int32, a kind of 9 that the store
        // does not know, and a blob.
        raw.Exec(
            "INSERT INTO kv VALUES('good', 1, 7), ('text_as_int', 1, 'seven'), ('too_big', 1, 1099511627776),"
            " ('odd_kind', 9, 'x'), ('blob', 0, x'00ff')");
    }
    auto store = Open();
    EXPECT_TRUE(log_.Contains("ignored 4 unreadable value(s)")) << testing::PrintToString(log_.lines());
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"good"});
    EXPECT_EQ(store->GetInt("good"), 7);

    // The skipped key is absent from Keys(), yet deleting it must count as a pending write because
    // its row is still in the file. The SetInt below likewise has to replace the unreadable row
    // with the same key.
    store->DeleteKey("too_big");
    store->SetInt("text_as_int", 8);
    EXPECT_TRUE(store->HasPendingWrites());
    ASSERT_TRUE(store->Save());
    other_.Clear();
    auto other = OpenOther();
    // Four bad rows, less the one deleted and the one overwritten, leave odd_kind and blob.
    EXPECT_TRUE(other_.Contains("ignored 2 unreadable value(s)")) << testing::PrintToString(other_.lines());
    EXPECT_EQ(other->Keys(), (std::vector<std::string>{"good", "text_as_int"}));
}

// Makes a real store file of several pages, closed cleanly (everything checkpointed into it).
void MakeRealStore(const fs::path& dir) {
    // Declared before the store, so it is destroyed after it; locals go in reverse order.
    engine::Log log;
    log.SetQuiet(true);
    auto store = KeyValueStore::Open(dir.string(), log);
    // 40 values of 2000 bytes make 80,000 bytes, nearly 20 pages of 4096 before any overhead. The
    // cases that zero pages assert minimum sizes that depend on this, so keep both in step when
    // changing either number.
    for (int i = 0; i < 40; ++i)
        store->SetString("key" + std::to_string(i), std::string(2000, char('a' + i % 26)));
    ASSERT_TRUE(store->Save());
}

// One damaged or foreign starting state. make must leave hoops.db in the given folder before the
// store is opened, and movedAside says whether the store should set that file aside or use it as
// it is.
struct CorruptCase {
    // Becomes part of the GoogleTest test name, so it must be unique in the list and use only
    // letters, digits and underscores.
    const char* name;
    std::function<void(const fs::path& dir)> make;
    bool movedAside;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CorruptCase. Without it, failures would print the struct as raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreCorruptTest : public StoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(StoreCorruptTest, UnreadableFileIsMovedAsideAndTheStoreStillWorks) {
    GetParam().make(dir_);
    // A failed ASSERT inside make returns only from that lambda or helper, not from this test, so
    // the failure has to be passed on by hand.
    if (HasFatalFailure()) return;
    const std::string original = ReadBytes(File());
    // Recorded before Open, because opening may move, reset or delete the -wal and its earlier
    // state could no longer be known.
    const bool hadWal = fs::exists(dir_ / "hoops.db-wal");
    const std::string originalWal = hadWal ? ReadBytes(dir_ / "hoops.db-wal") : "";

    auto store = Open();
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(log_.Contains("moved it aside"), GetParam().movedAside) << testing::PrintToString(log_.lines());
    if (GetParam().movedAside) {
        EXPECT_TRUE(store->Keys().empty());
        // Compared as a flag: a failure must not print kilobytes of bytes.
        EXPECT_TRUE(ReadBytes(dir_ / "hoops.db.corrupt") == original)
            << "the moved file differs from the original";
        // SQLite looks for a log under the database's full name plus "-wal". The suffix therefore
        // goes before "-wal", and hoops.db.corrupt can still be opened together with its commits.
        ASSERT_EQ(fs::exists(dir_ / "hoops.db.corrupt-wal"), hadWal);
        if (hadWal) {
            EXPECT_TRUE(ReadBytes(dir_ / "hoops.db.corrupt-wal") == originalWal) << "the moved -wal differs";
        }
    } else {
        EXPECT_FALSE(fs::exists(dir_ / "hoops.db.corrupt"));
    }
    store->SetString("after", "works");
    ASSERT_TRUE(store->Save());
    store.reset();

    auto other = OpenOther();
    // The second open must accept the file the first one created. A store that set its own file
    // aside on every start would fail here.
    EXPECT_FALSE(other_.Contains("moved it aside"));
    EXPECT_EQ(other->GetString("after"), "works");
}

INSTANTIATE_TEST_SUITE_P(
    StoreFiles, StoreCorruptTest,
    ::testing::Values(CorruptCase{"Garbage",
                                  [](const fs::path& d) {
                                      WriteBytes(d / "hoops.db", std::string(5000, '\x5a') + "garbage");
                                  },
                                  true},
                      CorruptCase{"GarbageWithWalAndShm",
                                  [](const fs::path& d) {
                                      // The two companion files are junk as well. This is the case
                                      // with a -wal beside an unreadable main file, and its bytes
                                      // must turn up unchanged next to the moved file.
                                      WriteBytes(d / "hoops.db", "this is a text file, not a database\n");
                                      WriteBytes(d / "hoops.db-wal", std::string(4000, '\x01'));
                                      WriteBytes(d / "hoops.db-shm", std::string(32768, '\x02'));
                                  },
                                  true},
                      CorruptCase{"HeaderOnly",
                                  [](const fs::path& d) {
                                      MakeRealStore(d);
                                      // 100 bytes is exactly the length of the SQLite file header,
                                      // so the file starts like a real database but has not even
                                      // one full page.
                                      fs::resize_file(d / "hoops.db", 100);
                                  },
                                  true},
                      CorruptCase{"Truncated",
                                  [](const fs::path& d) {
                                      MakeRealStore(d);
                                      // The file is a whole number of pages, so half of it plus
                                      // 123 bytes ends in the middle of a page, and the header
                                      // still promises more pages than there are.
                                      fs::resize_file(d / "hoops.db",
                                                      fs::file_size(d / "hoops.db") / 2 + 123);
                                  },
                                  true},
                      CorruptCase{"PagesZeroed",
                                  [](const fs::path& d) {
                                      MakeRealStore(d);
                                      std::string bytes = ReadBytes(d / "hoops.db");
                                      ASSERT_GT(bytes.size(), 3u * 4096);
                                      // Clears the second and third pages of 4096 bytes. The first
                                      // page, with the header and the schema, stays intact, so the
                                      // damage shows only when the content behind it is read. The
                                      // size assertion above keeps the iterators inside the
                                      // string.
                                      std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\0');
                                      WriteBytes(d / "hoops.db", bytes);
                                  },
                                  true},
                      // Damaged pages while commits still sit in the -wal (as after a kill): the -wal must
                      // move with the file, untouched, not be checkpointed into it or deleted.
                      CorruptCase{"PagesZeroedWithLiveWal",
                                  [](const fs::path& d) {
                                      // Built in a subfolder, so closing the live store at the end
                                      // of this lambda works on its own files and leaves the
                                      // copies in d as they are.
                                      MakeRealStore(d / "live");
                                      engine::Log log;
                                      log.SetQuiet(true);
                                      auto live = KeyValueStore::Open((d / "live").string(), log);
                                      live->SetString("key3", "changed");
                                      ASSERT_TRUE(live->Save());
                                      // A snapshot of the files while the store is open: what a kill leaves
                                      // behind.
                                      fs::copy_file(d / "live" / "hoops.db", d / "hoops.db");
                                      // The one-line commit to key3 sits in this log. copy_file
                                      // throws if the source is missing, so the case also fails if
                                      // the store stops keeping a -wal while it is open.
                                      fs::copy_file(d / "live" / "hoops.db-wal", d / "hoops.db-wal");
                                      std::string bytes = ReadBytes(d / "hoops.db");
                                      ASSERT_GT(bytes.size(), 20u * 4096);
                                      // Clears pages 5 to 20 of the copied main file and leaves
                                      // the -wal copy alone.
                                      std::fill(bytes.begin() + 4 * 4096, bytes.begin() + 20 * 4096, '\0');
                                      WriteBytes(d / "hoops.db", bytes);
                                  },
                                  true},
                      CorruptCase{"OtherProgramsDatabase",
                                  [](const fs::path& d) {
                                      // A healthy SQLite file with somebody else's table. SQLite
                                      // opens it without complaint, so the store has to recognise
                                      // by itself that the file is not its own.
                                      RawDb raw(d / "hoops.db");
                                      raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER)");
                                  },
                                  true},
                      CorruptCase{"OurTableWithOtherColumns",
                                  [](const fs::path& d) {
                                      RawDb raw(d / "hoops.db");
                                      // The table has the expected name kv but no key column, so a
                                      // check for the table name alone would accept this file.
                                      raw.Exec(
                                          "PRAGMA application_id=1215262576; CREATE TABLE kv(id INTEGER "
                                          "PRIMARY KEY, payload BLOB)");
                                  },
                                  true},
                      // An empty file is a valid empty database: nothing to move.
                      CorruptCase{"EmptyFile", [](const fs::path& d) { WriteBytes(d / "hoops.db", ""); },
                                  false}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, MovesAsideWithoutOverwritingAnEarlierCorruptFile) {
    WriteBytes(dir_ / "hoops.db.corrupt", "first");
    // Only the -wal of number 1 exists, without a main file. That number must count as taken all
    // the same, since SQLite would pair this old log with a database moved to hoops.db.corrupt1.
    // The plain name is taken too, so 2 is the first free one.
    WriteBytes(dir_ / "hoops.db.corrupt1-wal", "a wal left from another time");
    WriteBytes(File(), std::string(3000, 'x'));
    auto store = Open();
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(ReadBytes(dir_ / "hoops.db.corrupt"), "first");
    EXPECT_TRUE(ReadBytes(dir_ / "hoops.db.corrupt2") == std::string(3000, 'x'));
    // The log has to name the file actually used, so that a user can find the data again.
    EXPECT_TRUE(log_.Contains("hoops.db.corrupt2")) << testing::PrintToString(log_.lines());
}

}  // namespace
