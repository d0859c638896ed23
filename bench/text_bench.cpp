// The labels' translation: what a screen's worth of labels costs each frame once looked up, and
// the frame after a language switch, when every label looks its text up again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/MoFile.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace {

// Also the item count behind the rate of both benchmarks, which is therefore per label, not per
// frame.
constexpr int kLabels = 200;

// A scene of labels and a German catalogue with an entry for each. Building it makes no catalogue
// current; each benchmark does that itself.
struct Screen {
    engine::Scene scene{"Bench"};
    std::vector<engine::Text*> labels;
    engine::Catalogue german;
    Screen() {
        motest::Entries entries;
        // The ids must equal the patterns given to SetText below, placeholder included. For i = 7
        // the id is "TEXT 1007 {n}", its translation "TEXT AUF DEUTSCH 7 {n}".
        for (int i = 0; i < kLabels; ++i)
            entries.emplace_back("TEXT " + std::to_string(1000 + i) + " {n}", "TEXT AUF DEUTSCH " + std::to_string(i) + " {n}");
        const auto mo = motest::MoFile(entries);
        german = *engine::Catalogue::Parse(mo);
        for (int i = 0; i < kLabels; ++i) {
            auto* t = scene.CreateObject("Label")->AddComponent<engine::Text>();
            t->SetText("TEXT " + std::to_string(1000 + i) + " {n}", {{"n", std::to_string(i)}});
            labels.push_back(t);
        }
    }
};

}  // namespace

static void BM_LabelsShownEachFrame(benchmark::State& state) {
    Screen s;
    engine::Catalogue::Use("de", s.german);
    // Looks every label up once before timing, so that the loop measures only the repeated calls.
    for (engine::Text* t : s.labels) benchmark::DoNotOptimize(t->Shown());
    for (auto _ : state)
        for (engine::Text* t : s.labels) benchmark::DoNotOptimize(t->Shown().size());
    state.SetItemsProcessed(state.iterations() * kLabels);
    // The language in use outlives this Screen, so English is put back for whatever runs next.
    engine::Catalogue::UseEnglish();
}
BENCHMARK(BM_LabelsShownEachFrame)->Unit(benchmark::kMicrosecond);

static void BM_LabelsAfterALanguageSwitch(benchmark::State& state) {
    Screen s;
    bool german = false;
    for (auto _ : state) {
        // Flipping first makes every iteration a real switch: German on the first, English on the
        // second. The time is a mean over both directions.
        german = !german;
        if (german)
            engine::Catalogue::Use("de", s.german);
        else
            engine::Catalogue::UseEnglish();
        for (engine::Text* t : s.labels) benchmark::DoNotOptimize(t->Shown().size());
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
    engine::Catalogue::UseEnglish();
}
BENCHMARK(BM_LabelsAfterALanguageSwitch)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
