// The automation driver's built-in operations.
#include <cxxabi.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/ScreenshotTarget.h"
#include "engine/app/UiAutomation.h"
#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
using json = nlohmann::json;
using Err = Automation::Error;
// The length of each step the ops ask for: 60 steps make one second of game time, however long
// they really take.
constexpr float kFrame = 1.f / 60.f;

// The demangled name comes from malloc, hence std::free as the deleter; if demangling fails, the
// raw name is used. Everything up to the last "::" is cut, so engine::Foo is reported as Foo.
std::string TypeName(const Component& c) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                             std::free);
    std::string n = (status == 0 && d) ? d.get() : typeid(c).name();
    auto colon = n.rfind("::");
    return colon == std::string::npos ? n : n.substr(colon + 2);
}

json Vec(const glm::vec3& v) { return json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

// Appends the object and then its descendants to one flat array, each parent before its children;
// the nesting shows only in "path". Inactive objects are listed too, told apart by the two active
// fields.
void DumpTree(const GameObject& go, json& out) {
    json comps = json::array();
    for (auto& c : go.components())
        if (c->alive()) comps.push_back(TypeName(*c));
    out.push_back(json{{"name", go.name()},
                       {"path", go.path()},
                       {"active", go.activeInHierarchy()},
                       {"activeSelf", go.activeSelf()},
                       {"position", Vec(go.transform().position())},
                       {"tag", go.tag()},
                       {"components", comps}});
    for (Transform* ch : go.transform().children()) DumpTree(ch->gameObject(), out);
}

// A key op's press: down and up over two frames, or with "hold" only down or only up.
template <class Inject, class Steps>
json PressOrHold(const json& c, Inject inject, Steps steps) {
    if (c.contains("hold")) {
        // A held key stays down until the same key is sent with "hold": false.
        const json& h = c["hold"];
        if (!h.is_boolean()) throw Err("field \"hold\" must be true or false");
        inject(h.get<bool>());
        steps(1);
        return json::object();
    }
    // The frame between down and up gives the game a chance to see the key held; without it both
    // changes would fall into the same frame. The second frame lets the release take effect before
    // the answer goes out.
    inject(true);
    steps(1);
    inject(false);
    steps(1);
    return json::object();
}
}  // namespace

// Fills automation_ with handlers that capture this; they live in a member of the same
// Application, so they don't outlive it. The input ops check their fields before they inject
// anything, so a refused one leaves the input untouched and steps no frame.
void Application::RegisterOps() {
    Automation& a = automation_;
    auto steps = [this](long long n) {
        // A quit request ends a long run early, so fewer than n frames may pass. Each frame is
        // drawn only when the run has a window.
        for (long long i = 0; i < n && !quit_; ++i) StepFrame(kFrame, !options_.headless);
    };
    // "frames" wins when "seconds" is given as well, and with neither the op steps one frame. The
    // answer carries the frame count and time actually reached, which is how a script can notice a
    // run cut short.
    a.Register("step", [this, steps](const json& c) {
        long long n;
        if (c.contains("frames")) {
            double f = Automation::NumberField(c, "frames");
            // The range is checked while the value is still a double, because converting one too
            // large for long long is undefined. The cast below then drops any fraction: 2.9 steps
            // 2 frames.
            if (f < 0 || f > 1e7) throw Err("field \"frames\" must be between 0 and 10000000");
            n = static_cast<long long>(f);
        } else if (c.contains("seconds")) {
            double s = Automation::NumberField(c, "seconds");
            if (s < 0 || s > 1e5) throw Err("field \"seconds\" must be between 0 and 100000");
            // Rounds to the nearest whole frame: 0.03 s is 1.8 frames and steps 2, while 0.008 s
            // is 0.48 frames and steps none.
            n = static_cast<long long>(s * 60.0 + 0.5);
        } else {
            n = 1;
        }
        steps(n);
        return json{{"frame", Time::frameCount}, {"time", Time::time}};
    });
    a.Register("state", [this](const json&) { return State(); });
    a.Register("tree", [this](const json& c) {
        std::string path = c.contains("path") ? Automation::StringField(c, "path") : "";
        json objects = json::array();
        // An empty path means the same as none: the trees of all root objects go into one array.
        if (path.empty()) {
            for (Transform* t : scene_->roots()) DumpTree(t->gameObject(), objects);
        } else {
            GameObject* go = scene_->Find(path);
            if (!go) throw Err("no object at path \"" + path + "\"");
            DumpTree(*go, objects);
        }
        return json{{"objects", objects}};
    });
    a.Register("ui", [this](const json&) { return json{{"elements", ui_automation::Elements(*scene_)}}; });
    // "path" wins over "name" when both are present. The centre is worked out once, before the
    // press, so the release lands on the same point even if the element moves or disappears during
    // the frame between them.
    a.Register("click", [this, steps](const json& c) {
        std::string target;
        bool byName = !c.contains("path");
        target = byName ? Automation::StringField(c, "name") : Automation::StringField(c, "path");
        std::string err;
        auto centre = ui_automation::Centre(*scene_, target, byName, &err);
        if (!centre) throw Err(err);
        Input::InjectPointer(TouchPhase::Began, *centre);
        steps(1);
        Input::InjectPointer(TouchPhase::Ended, *centre);
        steps(1);
        return json{{"x", centre->x}, {"y", centre->y}};
    });
    a.Register("pointer", [steps](const json& c) {
        std::string phase = Automation::StringField(c, "phase");
        TouchPhase p;
        if (phase == "down")
            p = TouchPhase::Began;
        else if (phase == "move")
            p = TouchPhase::Moved;
        else if (phase == "up")
            p = TouchPhase::Ended;
        else
            throw Err("field \"phase\" must be down, move or up");
        // Both coordinates are read and checked for every phase, so "up" needs a position as well.
        const double x = Automation::NumberField(c, "x"), y = Automation::NumberField(c, "y");
        constexpr double kFar = 100000.0;  // canvas pixels; far beyond any screen, still a sane float
        if (std::abs(x) > kFar || std::abs(y) > kFar) throw Err("fields \"x\" and \"y\" must be between -100000 and 100000");
        glm::vec2 pos{static_cast<float>(x), static_cast<float>(y)};
        Input::InjectPointer(p, pos);
        steps(1);
        return json::object();
    });
    a.Register("key", [steps](const json& c) {
        std::string name = Automation::StringField(c, "key");
        auto key = Input::ParseKey(name);
        if (!key)
            throw Err("unknown key \"" + name +
                      "\" (expected 1-9, back, f3, up, down, left, right, fire, submit, pause or fullscreen)");
        return PressOrHold(c, [k = *key](bool down) { Input::InjectKey(k, down); }, steps);
    });
    a.Register("keyboard", [steps](const json& c) {
        // A keyboard key by its SDL name, through the bindings as the window's key events go.
        const std::string name = Automation::StringField(c, "key");
        const std::optional<int> sc = Input::ScancodeFromName(name);
        if (!sc) throw Err("unknown keyboard key \"" + name + "\" (an SDL key name such as W, Space, Left Shift)");
        return PressOrHold(c, [k = *sc](bool down) { Input::InjectKeyboard(k, down); }, steps);
    });
    a.Register("window", [this, steps](const json& c) {
        // What the window system would report, so focus handling is testable without a desktop.
        const std::string ev = Automation::StringField(c, "event");
        if (ev == "focus_lost" || ev == "focus_gained")
            Input::InjectFocus(ev == "focus_gained");
        else if (ev == "minimize" || ev == "restore")
            Input::InjectMinimized(ev == "minimize");
        else if (ev == "fullscreen" || ev == "windowed")
            SetFullscreen(ev == "fullscreen");
        else
            throw Err("field \"event\" must be focus_lost, focus_gained, minimize, restore, fullscreen or windowed");
        // The frame runs before State() is asked, so the answer shows the window and sound after
        // the game has had a frame to react to the event.
        steps(1);
        return json{{"window", State()["window"]}, {"audioSuspended", State()["audioSuspended"]}};
    });
    a.Register("stick", [steps](const json& c) {
        const glm::vec2 axes{static_cast<float>(Automation::NumberField(c, "x")),
                             static_cast<float>(Automation::NumberField(c, "y"))};
        // The comparison is made after narrowing to float, so a value a hair outside, such as
        // 1.00000001, has already become 1 and is accepted.
        if (axes.x < -1.f || axes.x > 1.f || axes.y < -1.f || axes.y > 1.f)
            throw Err("fields \"x\" and \"y\" must be between -1 and 1");
        Input::InjectStick(axes);
        steps(1);
        return json::object();
    });
    a.Register("screenshot", [this](const json& c) {
        std::string file = Automation::StringField(c, "file");
        if (options_.noDraw) throw Err("screenshot: this run draws nothing (--no-draw)");
        if (std::string why = ScreenshotTarget::Error(file, dataDir_, ScreenshotTarget::Existing::Refuse, "screenshot");
            !why.empty())
            throw Err(why);
        // Claim the name first so that a file appearing meanwhile is never overwritten.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) throw Err("screenshot: cannot create \"" + file + "\": " + std::strerror(errno));
        ::close(fd);
        // Steps of a headless run are not drawn, so the picture is rendered here instead of
        // relying on an earlier frame. No step is taken, so it shows the scene as the previous
        // command left it.
        renderer_->Render(scene_.get());
        // On failure the claimed file has to go again: the exclusive create above would otherwise
        // refuse the same name on the next try.
        if (!renderer_->SaveScreenshot(file)) {
            ::unlink(file.c_str());
            throw Err("cannot write screenshot \"" + file + "\"");
        }
        return json{{"file", file}};
    });
    // The answer reads the clock back instead of echoing the text received, so a script sees the
    // time that is really in force, in FormatLocal's form.
    a.Register("clock", [](const json& c) {
        std::string now = Automation::StringField(c, "now");
        std::string err;
        if (!Clock::SetNow(now, &err)) throw Err("clock: " + err);
        return json{{"now", Clock::FormatLocal(Clock::Now())}};
    });
    // Integer entries come out as JSON numbers and the rest as strings, so a script can tell 5
    // from "5".
    a.Register("prefs", [](const json&) {
        json p = json::object();
        for (const PrefEntry& e : Prefs::Get().AllKeys()) {
            if (e.type == PrefType::Int)
                p[e.key] = e.intValue;
            else
                p[e.key] = e.stringValue;
        }
        return json{{"prefs", p}};
    });
    // "int" wins when "string" is given too. An empty string is a valid value; only the key must
    // not be empty.
    a.Register("set_pref", [](const json& c) {
        std::string key = Automation::StringField(c, "key");
        if (key.empty()) throw Err("field \"key\" must not be empty");
        if (c.contains("int")) {
            Prefs::Get().SetInt(key, Automation::IntField(c, "int"));
        } else if (c.contains("string")) {
            Prefs::Get().SetString(key, Automation::StringField(c, "string"));
        } else {
            throw Err("set_pref needs \"int\" or \"string\"");
        }
        // PendingWrites() is asked about the store as a whole, not this key, so a write still
        // waiting from earlier also turns the answer into an error. An "ok" therefore means that
        // nothing was left waiting to be saved.
        if (Prefs::Get().PendingWrites() > 0) throw Err("not saved: " + Prefs::Get().SaveError());
        return json::object();
    });
    // The scene is rebuilt before the answer is made, so "frame" is the count after the restart
    // and later steps can be measured from it.
    a.Register("restart", [this](const json&) {
        Restart();
        return json{{"frame", Time::frameCount}};
    });
    // Sets the flag and returns, so this command still gets its answer; a steps() call made
    // afterwards runs no frames.
    a.Register("quit", [this](const json&) {
        quit_ = true;
        return json::object();
    });
}

}  // namespace engine
