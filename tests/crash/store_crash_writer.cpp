// Saves a growing counter into the store in a tight loop until it is killed. Each save writes three
// keys in one Save; after a save returns, its counter is printed on stdout as one line (written
// straight to the file descriptor, so nothing sits in a buffer when the process dies).
//
//   store_crash_writer DIR
#include <unistd.h>

#include <cstdio>
#include <string>

#include "crash_payload.h"
#include "platform/store/key_value_store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_crash_writer DIR\n");
        return 2;
    }
    engine::Log log;
    auto store = engine::KeyValueStore::Open(argv[1], log);
    if (!store->IsPersistent()) {
        std::fprintf(stderr, "store_crash_writer: no store file in %s\n", argv[1]);
        return 2;
    }
    for (int n = store->GetInt("b", 0) + 1;; ++n) {
        store->SetString("a", crash::TextA(n));
        store->SetInt("b", n);
        store->SetString("profile", crash::ProfileText(n));
        if (!store->Save()) return 3;  // the log line went to stderr
        const std::string line = std::to_string(n) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
    }
}
