#include "bot_report.h"

#include "bot_stall.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

using nlohmann::json;

namespace bot {
namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Row {
    int level = 0, runs = 0, cleanWins = 0, wins = 0;
    int stalled = 0;  // runs that stopped moving on: neither won nor lost, left out of `runs`
    double continues = 0;  // mean continues taken, a loss counted as one more than allowed
    double time = 0, boss = 0, coins = 0, score = 0;
    bool hasBoss = false;
};

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

struct Canvas {
    SDL_Surface* s = nullptr;
    TTF_Font* font = nullptr;
    void Rect(int x, int y, int w, int h, Uint32 c) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(s, &r, c);
    }
    Uint32 Rgb(int r, int g, int b) const { return SDL_MapRGB(s->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)); }
    void Line(int x0, int y0, int x1, int y1, Uint32 c, int w = 3) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            Rect(x - w / 2, y - w / 2, w, w, c);
        }
    }
    void Text(const std::string& t, int x, int y, SDL_Color c, bool right = false) {
        if (!font) return;
        SDL_Surface* ts = TTF_RenderUTF8_Blended(font, t.c_str(), c);
        if (!ts) return;
        SDL_Rect r{right ? x - ts->w : x, y, ts->w, ts->h};
        SDL_BlitSurface(ts, nullptr, s, &r);
        SDL_FreeSurface(ts);
    }
};

bool Plot(const std::vector<Row>& rows, const std::string& png) {
    constexpr int W = 1400, H = 760, L = 90, R = 90, T = 70, B = 80;
    Canvas c;
    c.s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!c.s) return false;
    if (TTF_WasInit() == 0) TTF_Init();
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
        if ((c.font = TTF_OpenFont(f, 18))) break;
    c.Rect(0, 0, W, H, c.Rgb(22, 20, 48));
    const int pw = W - L - R, ph = H - T - B;
    c.Rect(L, T, pw, ph, c.Rgb(34, 32, 70));
    const SDL_Color white{235, 235, 250, 255}, green{110, 220, 120, 255}, teal{80, 170, 255, 255}, orange{255, 170, 60, 255},
                    red{255, 90, 90, 255};
    c.Text("Bot win rate and time per level", L, 20, white);
    for (int i = 0; i <= 4; ++i) {
        const int y = T + ph - ph * i / 4;
        c.Rect(L, y, pw, 1, c.Rgb(70, 68, 110));
        c.Text(std::to_string(25 * i) + "%", L - 10, y - 10, white, true);
        c.Text(std::to_string(50 * i) + " s", W - R + 10, y - 10, white);
    }
    const int n = static_cast<int>(rows.size());
    if (n == 0) return false;
    const int slot = pw / n;
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        const int x = L + i * slot;
        const double runs = std::max(1, r.runs);
        const int hw = slot * 9 / 10 / 2;
        const int hWins = static_cast<int>(ph * r.wins / runs), hClean = static_cast<int>(ph * r.cleanWins / runs);
        c.Rect(x + slot / 20, T + ph - hWins, hw, hWins, c.Rgb(teal.r, teal.g, teal.b));
        c.Rect(x + slot / 20 + hw, T + ph - hClean, hw, hClean, c.Rgb(green.r, green.g, green.b));
        if (r.level % 5 == 0 || r.level == 1) c.Text(std::to_string(r.level), x + slot / 2, T + ph + 8, r.hasBoss ? orange : white);
    }
    // The time line (right axis, 0..200 s) and the boss fight time.
    auto ty = [&](double s) { return T + ph - static_cast<int>(ph * std::min(s, 200.0) / 200.0); };
    for (int i = 1; i < n; ++i) {
        const Row &a = rows[static_cast<size_t>(i - 1)], &b = rows[static_cast<size_t>(i)];
        c.Line(L + (i - 1) * slot + slot / 2, ty(a.time), L + i * slot + slot / 2, ty(b.time), c.Rgb(orange.r, orange.g, orange.b));
    }
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        if (r.hasBoss) c.Rect(L + i * slot + slot / 2 - 6, ty(r.boss) - 6, 12, 12, c.Rgb(red.r, red.g, red.b));
    }
    c.Text("level", L + pw / 2 - 20, H - 40, white);
    int lx = L + 430;
    for (auto [label, col] : {std::pair{"won (<= 2 continues)", teal}, std::pair{"won without continue", green},
                              std::pair{"median time", orange}, std::pair{"boss fight", red}}) {
        c.Rect(lx, 26, 16, 16, c.Rgb(col.r, col.g, col.b));
        c.Text(label, lx + 22, 22, white);
        lx += 228;
    }
    const bool ok = IMG_SavePNG(c.s, png.c_str()) == 0;
    if (c.font) TTF_CloseFont(c.font);
    SDL_FreeSurface(c.s);
    return ok;
}

std::string F(double v, int digits = 0) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(digits) << v;
    return o.str();
}

}  // namespace

int WriteReport(const std::string& results, const std::string& campaign, const std::string& md, const std::string& png) {
    std::ifstream in(results);
    if (!in) {
        std::cerr << "bot: cannot read " << results << "\n";
        return 2;
    }
    std::map<int, std::vector<json>> byLevel;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json j = json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("level")) {
            std::cerr << "bot: " << results << ":" << lineNo << ": not a result line, skipped\n";
            continue;
        }
        byLevel[j["level"].get<int>()].push_back(j);
    }
    std::vector<Row> rows;
    for (auto& [level, runs] : byLevel) {
        Row r;
        r.level = level;
        std::vector<double> t, b, coins, score;
        double cont = 0;
        for (const json& j : runs) {
            if (j.value("stalled", false)) {
                ++r.stalled;
                continue;
            }
            ++r.runs;
            const bool won = j.value("won", false);
            const int k = j.value("continues", 0);
            if (won) ++r.wins;
            if (won && k == 0) ++r.cleanWins;
            cont += won ? k : k + 1;
            if (won) {
                t.push_back(j.value("seconds", 0.0));
                coins.push_back(j.value("coins", 0));
                score.push_back(j.value("score", 0));
                if (j.value("bossSeconds", 0.0) > 0) b.push_back(j.value("bossSeconds", 0.0));
            }
        }
        r.continues = cont / std::max(1, r.runs);
        r.time = Median(t);
        r.boss = Median(b);
        r.hasBoss = level % 5 == 0;
        r.coins = Median(coins);
        r.score = Median(score);
        rows.push_back(r);
    }

    // Goals.
    std::vector<std::string> missed;
    std::vector<double> xs, cs;
    for (const Row& r : rows) {
        const double runs = std::max(1, r.runs);
        if (r.stalled > 0)
            missed.push_back("level " + std::to_string(r.level) + ": " + std::to_string(r.stalled) + " run" +
                             (r.stalled > 1 ? "s" : "") + " stalled");
        if (r.level <= 3 && r.cleanWins / runs < 0.9) missed.push_back("level " + std::to_string(r.level) + " won without continue in under 90 %");
        if (r.wins / runs < 0.7) missed.push_back("level " + std::to_string(r.level) + " won in under 70 %");
        const double normal = r.hasBoss ? r.time - r.boss : r.time;
        if (normal < 60 || normal > 150) missed.push_back("level " + std::to_string(r.level) + " waves last " + F(normal) + " s");
        if (r.hasBoss && (r.boss < 40 || r.boss > 100)) missed.push_back("level " + std::to_string(r.level) + " boss fight lasts " + F(r.boss) + " s");
        xs.push_back(r.level);
        cs.push_back(r.continues);
    }
    const double slope = Slope(xs, cs);
    if (slope <= 0) missed.push_back("continues do not grow with the level (slope " + F(slope, 4) + ")");

    std::ostringstream o;
    o << "# Balance report\n\n"
      << "Played by `build/release/bot` (`make balance`): every level with "
      << (rows.empty() ? 0 : rows[0].runs + rows[0].stalled)
      << " seeds, the ship state of the campaign run at that level, two continue tokens, at most two continues.\n"
      << "Times are real seconds of play at 60 frames per second; a boss level's time includes its boss fight.\n"
      << "A run stalls when for " << F(StallWatch::kStallSeconds)
      << " s neither the score nor a boss's health changes; a stalled run is neither won nor lost and is left "
         "out of the other columns.\n\n"
      << "| Level | Wins without continue | Wins with ≤ 2 continues | Stalled | Mean continues | Median time (s) | "
         "Boss time (s) | Median coins | Median score |\n"
      << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Row& r : rows) {
        o << "| " << r.level << " | " << r.cleanWins << "/" << r.runs << " | " << r.wins << "/" << r.runs << " | "
          << r.stalled << " | "
          << F(r.continues, 2) << " | " << F(r.time, 1) << " | " << (r.hasBoss ? F(r.boss, 1) : std::string("–")) << " | "
          << F(r.coins) << " | " << F(r.score) << " |\n";
    }
    int stalled = 0, played = 0;
    for (const Row& r : rows) {
        stalled += r.stalled;
        played += r.runs + r.stalled;
    }
    o << "\nStalled runs: " << stalled << " of " << played << ".\n";
    o << "\nContinues per level (least-squares slope): " << F(slope, 4) << " per level.\n";

    if (!campaign.empty()) {
        std::ifstream cf(campaign);
        json c = json::parse(cf, nullptr, false);
        if (c.is_object() && c.contains("levels")) {
            o << "\n## Economy: one campaign in order\n\n"
              << "The bot plays levels 1–" << c["levels"].size()
              << " once in order (a lost level is played again), buys the first power step at once, then saves for the "
                 "next ship and spends only what stays above half its price.\n\n"
              << "| Level | Coins paid | Total earned | Bought after the level |\n|---:|---:|---:|---|\n";
            long total = 0, first10 = 0;
            int powerAt = -1, ship1At = -1, ship2At = -1;
            const json prices = c.value("prices", json::object());
            const int pPower = prices.value("power", 0), pShip1 = prices.value("ship1", 0), pShip2 = prices.value("ship2", 0);
            std::vector<double> lv, pay;
            for (const json& l : c["levels"]) {
                const int level = l.value("level", 0), coins = l.value("coins", 0);
                total += coins;
                if (level <= 10) first10 += coins;
                lv.push_back(level);
                pay.push_back(coins);
                if (powerAt < 0 && total >= pPower) powerAt = level;
                if (ship1At < 0 && total >= pShip1) ship1At = level;
                if (ship2At < 0 && total >= pShip2) ship2At = level;
                std::string bought;
                for (const json& b : l.value("bought", json::array())) bought += (bought.empty() ? "" : ", ") + b.get<std::string>();
                o << "| " << level << " | " << coins << " | " << total << " | " << bought << " |\n";
            }
            const double paySlope = Slope(lv, pay);
            o << "\n- First clears of levels 1–10 pay " << first10 << " coins.\n"
              << "- First power step (" << pPower << ") affordable after level " << powerAt << ".\n"
              << "- Second ship (" << pShip1 << ") affordable from play alone after level " << ship1At << ".\n"
              << "- Third ship (" << pShip2 << ") affordable from play alone after level " << ship2At << ".\n"
              << "- Payout grows by " << F(paySlope, 1) << " coins per level (least squares).\n";
            if (powerAt < 0 || powerAt > 3) missed.push_back("first power step not affordable by level 3");
            if (first10 < 1500 || first10 > 4000) missed.push_back("levels 1–10 pay " + std::to_string(first10));
            if (ship1At < 13 || ship1At > 17) missed.push_back("second ship affordable at level " + std::to_string(ship1At));
            if (ship2At < 27 || ship2At > 33) missed.push_back("third ship affordable at level " + std::to_string(ship2At));
            if (paySlope <= 0) missed.push_back("payout does not grow with the level");
        }
    }
    o << "\n## Goals\n\n";
    if (missed.empty()) o << "All goals met.\n";
    for (const auto& m : missed) o << "- missed: " << m << "\n";

    if (!md.empty()) {
        std::ofstream f(md);
        if (!(f << o.str())) {
            std::cerr << "bot: cannot write " << md << "\n";
            return 2;
        }
    } else {
        std::cout << o.str();
    }
    if (!png.empty() && !Plot(rows, png)) {
        std::cerr << "bot: cannot write " << png << "\n";
        return 2;
    }
    for (const auto& m : missed) std::cerr << "missed: " << m << "\n";
    return missed.empty() ? 0 : 1;
}

}  // namespace bot
