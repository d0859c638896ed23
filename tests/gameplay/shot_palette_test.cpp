// The high-visibility outline's palette against simulated colour-blind views. Colours are taken
// to linear RGB, put through the deficiency's matrix (Machado, Oliveira and Fernandes 2009,
// severity 1) and compared in CIELAB (D65) and by WCAG relative luminance.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/Style.h"

namespace fs = std::filesystem;

namespace {

using Rgb = std::array<double, 3>;  // linear, 0..1
using Matrix = std::array<Rgb, 3>;

struct View {
    const char* name;
    Matrix m;
};
const View kViews[] = {
    {"normal", {{{1., 0., 0.}, {0., 1., 0.}, {0., 0., 1.}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// The outline's coloured ring stays this far (CIE76 ΔE*ab) from every colour of the player's
// shots in every view: well past "different at a glance" (about 10).
constexpr double kMinDeltaE = 25.;
// WCAG's contrast for graphical objects: the outline against what it flies over, and its two
// rings against each other.
constexpr double kMinContrast = 3.;

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb FromBytes(int r, int g, int b) { return {Linear(r / 255.), Linear(g / 255.), Linear(b / 255.)}; }

Rgb Simulate(const Rgb& c, const View& v) {
    Rgb out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(v.m[i][0] * c[0] + v.m[i][1] * c[1] + v.m[i][2] * c[2], 0., 1.);
    return out;
}

double Luminance(const Rgb& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb Lab(const Rgb& c) {
    const double x = (0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2]) / 0.95047;
    const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
    const double z = (0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2]) / 1.08883;
    auto f = [](double t) { return t > 216. / 24389. ? std::cbrt(t) : (24389. / 27. * t + 16.) / 116.; };
    return {116. * f(y) - 16., 500. * (f(x) - f(y)), 200. * (f(y) - f(z))};
}

double DeltaE(const Rgb& a, const Rgb& b) {
    const Rgb p = Lab(a), q = Lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

Rgb FromStyle(const glm::vec4& c) { return {Linear(c.r), Linear(c.g), Linear(c.b)}; }

struct Named {
    std::string where;
    Rgb colour;
};

// Every colour an SVG names (#rrggbb): fills, strokes and gradient stops.
std::vector<Named> ColoursOf(const fs::path& svg) {
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::vector<Named> out;
    const std::regex hex("#([0-9a-fA-F]{6})");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), hex); it != std::sregex_iterator(); ++it) {
        const int v = std::stoi((*it)[1].str(), nullptr, 16);
        out.push_back({svg.filename().string() + " " + (*it)[0].str(), FromBytes(v >> 16, (v >> 8) & 255, v & 255)});
    }
    return out;
}

// A picture's colour as a whole: its pixels averaged by coverage (in linear light).
Named MeanColour(const fs::path& svg) {
    SDL_Surface* raw = IMG_Load(svg.string().c_str());
    EXPECT_NE(raw, nullptr) << svg << ": " << IMG_GetError();
    if (!raw) return {svg.filename().string(), {}};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    Rgb sum{};
    double weight = 0.;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + x * 4;
            const double a = p[3] / 255.;
            const Rgb c = FromBytes(p[0], p[1], p[2]);
            for (int i = 0; i < 3; ++i) sum[i] += c[i] * a;
            weight += a;
        }
    }
    SDL_FreeSurface(s);
    for (double& v : sum) v /= std::max(weight, 1e-9);
    return {svg.filename().string() + " (mean)", sum};
}

std::vector<fs::path> Svgs(const char* folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(VEXAR_SOURCE_DIR) / "assets/Sprites" / folder))
        if (e.path().extension() == ".svg") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The coloured ring is told apart from every colour the player's shots use, in each view.
TEST(ShotPalette, TheRingStaysApartFromThePlayersShotsInEveryColourBlindView) {
    const Rgb ring = FromStyle(game::kit::colour::kShotRing);
    std::vector<Named> shots;
    for (const fs::path& svg : Svgs("bullets"))
        for (Named& n : ColoursOf(svg)) shots.push_back(std::move(n));
    ASSERT_GT(shots.size(), 10u);
    for (const View& v : kViews)
        for (const Named& shot : shots) {
            const double d = DeltaE(Simulate(ring, v), Simulate(shot.colour, v));
            EXPECT_GE(d, kMinDeltaE) << v.name << ": the ring against " << shot.where;
        }
}

// Over every background as drawn the outline stands out (one ring or the other), the coloured
// ring differs from the background's colour, and the two rings stand apart from each other.
TEST(ShotPalette, TheOutlineStandsOutFromEveryBackgroundInEveryColourBlindView) {
    const Rgb ring = FromStyle(game::kit::colour::kShotRing);
    const Rgb dark = FromStyle(game::kit::colour::kShotRingDark);
    std::vector<Named> backgrounds;
    for (const fs::path& svg : Svgs("backgrounds")) backgrounds.push_back(MeanColour(svg));
    ASSERT_GE(backgrounds.size(), 4u);
    for (const View& v : kViews) {
        const Rgb r = Simulate(ring, v), d = Simulate(dark, v);
        EXPECT_GE(Contrast(r, d), kMinContrast) << v.name << ": the two rings";
        for (const Named& bg : backgrounds) {
            const Rgb b = Simulate(bg.colour, v);
            EXPECT_GE(std::max(Contrast(r, b), Contrast(d, b)), kMinContrast) << v.name << ": over " << bg.where;
            EXPECT_GE(DeltaE(r, b), kMinDeltaE) << v.name << ": the ring against " << bg.where;
        }
    }
}

}  // namespace
