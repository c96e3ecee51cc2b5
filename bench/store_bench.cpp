// Cost of one committed write: set a 2 KB text value and Save it (one WAL transaction with
// synchronous=NORMAL), in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

void BM_StoreSave2KbText(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "hoops_store_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    {
        engine::Log log;
        log.SetQuiet(true);
        auto store = engine::KeyValueStore::Open(pattern, log);
        if (!store->IsPersistent()) {
            state.SkipWithError("store not on disk");
        } else {
            // Two texts that differ in every byte, alternated: an equal value would cost no disk work.
            const std::string values[2] = {std::string(2048, 'a'), std::string(2048, 'b')};
            size_t i = 0;
            for (auto _ : state) {
                store->SetString("profile", values[i++ & 1]);
                if (!store->Save()) {
                    state.SkipWithError("save failed");
                    break;
                }
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2048);
        }
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
}
BENCHMARK(BM_StoreSave2KbText)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
