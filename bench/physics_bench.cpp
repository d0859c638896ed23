/*
 * Times one physics step of 500 moving colliders twice, through the engine's PhysicsWorld and
 * through Box2D alone, and prints the ratio of the two. Both benchmarks take their positions,
 * shapes and trigger flags from the same helper functions, so a change to a helper alters both
 * loads alike. The reporter stores each result as it arrives and compares them at the end, which
 * needs both benchmarks in the same run.
 */
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Fills the 25 by 20 grid of PathAt exactly; index 500 would start a row above the field.
constexpr int kCount = 500;
constexpr float kDt = 0.02f;

// Where collider i sits at time t: spread over the play field, each swaying on its own phase,
// so pairs keep starting and ending contacts.
glm::vec2 PathAt(int i, float t) {
    // Collider 30 is column 5, row 1, and so rests near (-1.98, -5.55). Columns are about 0.28
    // apart, less than the 0.3 width of a shape, so neighbours in a row overlap at times.
    const float x0 = -3.4f + 6.8f * static_cast<float>(i % 25) / 24.f;
    const float y0 = -6.2f + 12.4f * static_cast<float>(i / 25) / 19.f;
    const float ph = 0.37f * static_cast<float>(i);
    return {x0 + 0.3f * std::sin(2.f * t + ph), y0 + 0.3f * std::cos(1.5f * t + ph)};
}
bool IsTrigger(int i) { return i % 2 == 0; }
// Paired with IsTrigger this repeats every six indices: 0 is a trigger circle, 3 a solid circle, 2
// and 4 trigger boxes, 1 and 5 solid boxes.
bool IsCircle(int i) { return i % 3 == 0; }

// One fixed step of 500 transform-moved colliders (half triggers) through the engine.
void BM_PhysicsStep_Bridge(benchmark::State& state) {
    Time::Reset();
    auto scene = std::make_unique<Scene>();
    scene->Begin();
    std::vector<Transform*> ts;
    for (int i = 0; i < kCount; ++i) {
        GameObject* go = scene->CreateObject("c");
        const glm::vec2 p = PathAt(i, 0.f);
        go->transform().SetPosition({p.x, p.y, 0.f});
        Collider2D* c;
        if (IsCircle(i)) {
            auto* circle = go->AddComponent<CircleCollider2D>();
            circle->SetRadius(0.15f);
            c = circle;
        } else {
            auto* box = go->AddComponent<BoxCollider2D>();
            box->SetSize({0.3f, 0.3f});
            c = box;
        }
        c->SetIsTrigger(IsTrigger(i));
        ts.push_back(&go->transform());
    }
    PhysicsWorld& world = scene->RequireSystem<PhysicsWorld>();
    float t = 0.f;
    for (auto _ : state) {
        t += kDt;
        // Moving the colliders is timed together with the step, here and in the raw version, so
        // the ratio includes the cost of handing over poses.
        for (int i = 0; i < kCount; ++i) {
            const glm::vec2 p = PathAt(i, t);
            ts[static_cast<size_t>(i)]->SetPosition({p.x, p.y, 0.f});
        }
        world.FixedStep();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PhysicsStep_Bridge)->Unit(benchmark::kMicrosecond);

// The same bodies driven straight through Box2D: set each pose, step.
void BM_PhysicsStep_Raw(benchmark::State& state) {
    b2World world(b2Vec2(0.f, -9.81f));
    std::vector<b2Body*> bodies;
    for (int i = 0; i < kCount; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        const glm::vec2 p = PathAt(i, 0.f);
        def.position.Set(p.x, p.y);
        def.gravityScale = 0.f;
        def.fixedRotation = true;
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half extents, so this equals the 0.3 by 0.3 box of the engine version.
        box.SetAsBox(0.15f, 0.15f);
        b2CircleShape circle;
        circle.m_radius = 0.15f;
        b2FixtureDef fd;
        fd.shape = IsCircle(i) ? static_cast<const b2Shape*>(&circle) : &box;
        fd.density = 1.f;
        fd.isSensor = IsTrigger(i);
        // Box2D clones the shape, so the local box and circle may go out of scope.
        b->CreateFixture(&fd);
        bodies.push_back(b);
    }
    float t = 0.f;
    for (auto _ : state) {
        t += kDt;
        for (int i = 0; i < kCount; ++i) {
            const glm::vec2 p = PathAt(i, t);
            b2Body* b = bodies[static_cast<size_t>(i)];
            b->SetTransform(b2Vec2(p.x, p.y), 0.f);
            // Contacts push solid bodies apart; clearing the speed they gained keeps each body on
            // its path.
            b->SetLinearVelocity(b2Vec2_zero);
            // SetTransform does not wake a body, and sleeping ones would make the step cheaper.
            b->SetAwake(true);
        }
        world.Step(kDt, 8, 3);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PhysicsStep_Raw)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then how the bridge compares with raw Box2D (goal: within 1.5x).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps measured runs only, not aggregates such as means. A repeated run of the same name
    // replaces the earlier value.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                perStep_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The keys must match the registered names exactly. Both times are in microseconds, so 300
        // against 200 prints 1.50x; if a filter leaves one out, the line is skipped.
        auto bridge = perStep_.find("BM_PhysicsStep_Bridge"), raw = perStep_.find("BM_PhysicsStep_Raw");
        if (bridge != perStep_.end() && raw != perStep_.end() && raw->second > 0.0)
            std::printf("bridge / raw Box2D step: %.2fx (goal: within 1.50x)\n", bridge->second / raw->second);
    }

private:
    std::map<std::string, double> perStep_;
};

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the custom reporter can be passed in. Initialize
// removes the flags it knows, and anything left over ends the program with 1.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
