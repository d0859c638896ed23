#include <optional>

#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/app/DemoScene.h"

int main(int argc, char** argv) {
    engine::AppOptions options;
    if (std::optional<int> exit = engine::AppOptions::Parse(argc, argv, options)) return *exit;
    engine::Application app(std::move(options));
    app.SetSceneBuilder([](engine::Scene& scene) { engine::BuildDemoScene(scene); });
    return app.Run();
}
