// Preference store costs on the frame: a durable set, a purchase as one transaction, and a frame
// while another program holds the store's lock.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace fs = std::filesystem;

namespace {

struct BenchStore {
    fs::path dir = fs::temp_directory_path() / ("vexar-prefs-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::SqlitePrefs> store;
    BenchStore() {
        fs::remove_all(dir);
        std::string error;
        store = engine::SqlitePrefs::Open(dir / "prefs.db", &error);
        store->SetString("KeyUpgradeData", std::string(1500, 'u'));
    }
    ~BenchStore() {
        store.reset();
        fs::remove_all(dir);
    }
};

}  // namespace

// One set outside a transaction: committed and synced before it returns.
static void BM_SetAndCommit(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state) b.store->SetInt("coin", ++i);
}
BENCHMARK(BM_SetAndCommit)->Unit(benchmark::kMillisecond);

// A purchase: coins and the upgrade record in one transaction.
static void BM_PurchaseTransaction(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    const std::string record(1500, 'r');
    for (auto _ : state) {
        engine::PrefsTransaction t(*b.store);
        b.store->SetInt("coin", ++i);
        b.store->SetString("KeyUpgradeData", record + std::to_string(i));
        benchmark::DoNotOptimize(t.Commit());
    }
}
BENCHMARK(BM_PurchaseTransaction)->Unit(benchmark::kMillisecond);

// Frames while another connection holds the write lock, with a save pending. range(0) = 1: the
// frame on which the retry is due (one short lock wait, then refused); 0: the other frames,
// which save again without touching the disk until the retry is due.
static void BM_FrameWhileLocked(benchmark::State& state) {
    engine::Log::Init(false);
    BenchStore b;
    if (state.range(0)) b.store->SetRetryInterval(std::chrono::milliseconds(0));
    sqlite3* other = nullptr;
    sqlite3_open((b.dir / "prefs.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    b.store->SetInt("sound", 1);
    int i = 0;
    for (auto _ : state) {
        b.store->Service();
        if (!state.range(0)) b.store->SetInt("sound", ++i & 1);
    }
    state.counters["pending"] = b.store->PendingWrites();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    engine::Log::Init(true);
}
BENCHMARK(BM_FrameWhileLocked)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A frame with writes pending but the retry not due yet (the usual frame while the disk is full).
static void BM_FrameWhilePendingNotDue(benchmark::State& state) {
    engine::Log::Init(false);
    BenchStore b;
    sqlite3* other = nullptr;
    sqlite3_open((b.dir / "prefs.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    b.store->SetInt("sound", 1);
    for (auto _ : state) b.store->Service();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    engine::Log::Init(true);
}
BENCHMARK(BM_FrameWhilePendingNotDue)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
