/*
 * Turns a file of per-run JSON results into a Markdown balance report, an optional PNG chart and a
 * list of missed goals. WriteReport groups the result lines by pilot and level, and Rows boils
 * each group down to one Row per level. Those rows then feed the level table, the chapter sums,
 * the goal checks and Plot. A campaign record, when there is a usable one, adds play time, pay and
 * purchases. Goal checks are spread through the sections and append to one shared list, so the
 * goals section has to be written after the others.
 */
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

// Takes its list by value because it sorts it. An even count averages the two middle values, so
// {10, 1, 3, 2} gives 2.5. An empty list gives 0, which callers can't tell from a real zero.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// One level's figures for one pilot. The win counts and the means cover won and lost runs alike,
// while the medians come from won runs only.
struct Row {
    int level = 0, runs = 0, cleanWins = 0, wins = 0;
    int stalled = 0;  // runs that stopped moving on: neither won nor lost, left out of `runs`
    double continues = 0;  // mean continues taken, a loss counted as one more than allowed
    double deaths = 0;     // mean deaths per run
    double bossDeaths = 0;  // mean deaths per run once the boss was in the field
    // Medians over the won runs, 0 when the level was never won.
    double time = 0, boss = 0, coins = 0, score = 0;
    double waves = 0;  // median of each won run's time before its boss came
    bool hasBoss = false;
};

// One pilot's rows, by level, from its result lines.
std::vector<Row> Rows(const std::map<int, std::vector<json>>& byLevel) {
    // The map is ordered, so rows come out by ascending level. The chart's time line and the boss
    // comparison in WriteReport rely on that when they take the previous row as the previous
    // level.
    std::vector<Row> rows;
    for (const auto& [level, runs] : byLevel) {
        Row r;
        r.level = level;
        std::vector<double> t, b, w, coins, score;
        double cont = 0, deaths = 0, bossDeaths = 0;
        for (const json& j : runs) {
            // Checked before anything is counted, so a stalled run enters neither the divisor nor
            // the sums.
            if (j.value("stalled", false)) {
                ++r.stalled;
                continue;
            }
            ++r.runs;
            const bool won = j.value("won", false);
            const int k = j.value("continues", 0);
            if (won) ++r.wins;
            if (won && k == 0) ++r.cleanWins;
            // A loss weighs one more than the continues it used, so that losing never looks
            // cheaper than winning. A win with 1 and a loss with 2 give (1 + 3) / 2 = 2.0.
            cont += won ? k : k + 1;
            deaths += j.value("deaths", 0);
            bossDeaths += j.value("bossDeaths", 0);
            // A lost run stops wherever the pilot failed, so its time, coins and score would
            // distort what a finished level takes and pays.
            if (won) {
                t.push_back(j.value("seconds", 0.0));
                coins.push_back(j.value("coins", 0));
                score.push_back(j.value("score", 0));
                // A missing or zero boss time is kept out of the median, which it would drag down.
                // The run still counts for the waves, with nothing subtracted.
                if (j.value("bossSeconds", 0.0) > 0) b.push_back(j.value("bossSeconds", 0.0));
                w.push_back(j.value("seconds", 0.0) - j.value("bossSeconds", 0.0));
            }
        }
        // At least 1, so a level where every run stalled gets means of 0 and no division by zero.
        const int n = std::max(1, r.runs);
        r.continues = cont / n;
        r.deaths = deaths / n;
        r.bossDeaths = bossDeaths / n;
        r.time = Median(t);
        // With runs of 100, 110 and 150 s and fights of 20, 50 and 60 s, the waves last 80, 60 and
        // 90 s, median 80. The medians' difference would be 110 - 50 = 60.
        r.boss = Median(b);
        // Per run: fight times differ by the weapon held, so the difference of the two medians says little.
        r.waves = Median(w);
        // Derived from the level number, not from the results, so a boss level without a won run
        // has hasBoss set and a boss time of 0.
        r.hasBoss = level % 5 == 0;
        r.coins = Median(coins);
        r.score = Median(score);
        rows.push_back(r);
    }
    return rows;
}

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    // For x = 1, 2, 3 and y = 0, 1, 2 the sums are 6, 3, 14 and 8, so the slope is (3*8 - 6*3) /
    // (3*14 - 6*6) = 1. The divisor is 0 for an empty list, a single point or equal x values, and
    // the result is then 0. y must be at least as long as x.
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

// Drawing helpers over a surface and font that Plot creates and releases; the struct itself frees
// neither. Coordinates are pixels from the top left, with y growing downwards.
struct Canvas {
    SDL_Surface* s = nullptr;
    TTF_Font* font = nullptr;
    void Rect(int x, int y, int w, int h, Uint32 c) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(s, &r, c);
    }
    // SDL_FillRect wants a pixel value already packed in the surface's own format, so fill colours
    // pass through here first.
    Uint32 Rgb(int r, int g, int b) const { return SDL_MapRGB(s->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)); }
    void Line(int x0, int y0, int x1, int y1, Uint32 c, int w = 3) {
        // The longer axis sets the number of steps, so neighbouring stamps lie at most one pixel
        // apart and leave no gap. The added 1 keeps the divisor above zero when both ends
        // coincide.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            // Shifting by half the width centres the square stamp on the line: with w = 3 it
            // covers one pixel to either side.
            Rect(x - w / 2, y - w / 2, w, w, c);
        }
    }
    // Draws nothing when there is no font or rendering fails, so a chart can still be made without
    // its labels.
    void Text(const std::string& t, int x, int y, SDL_Color c, bool right = false) {
        if (!font) return;
        SDL_Surface* ts = TTF_RenderUTF8_Blended(font, t.c_str(), c);
        if (!ts) return;
        // With right set, x is the text's right edge: a 40 pixel wide label at x = 80 starts at
        // 40. The left axis uses this to keep its numbers flush.
        SDL_Rect r{right ? x - ts->w : x, y, ts->w, ts->h};
        SDL_BlitSurface(ts, nullptr, s, &r);
        // The rendered text is a new surface on each call and belongs to this function.
        SDL_FreeSurface(ts);
    }
};

// Draws win bars against the left axis and times against the right one, one slot per row of rows.
// The super pilot only adds dots on levels that rows also has.
bool Plot(const std::vector<Row>& rows, const std::vector<Row>& super, const std::string& png) {
    constexpr int W = 1400, H = 770, L = 90, R = 90, T = 80, B = 80;
    Canvas c;
    c.s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!c.s) return false;
    if (TTF_WasInit() == 0) TTF_Init();
    // The first font that opens is used; if neither does, the pointer stays null and Text skips
    // its work.
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
        if ((c.font = TTF_OpenFont(f, 18))) break;
    c.Rect(0, 0, W, H, c.Rgb(22, 20, 48));
    // The margins leave a plot area of 1220 by 610 pixels.
    const int pw = W - L - R, ph = H - T - B;
    c.Rect(L, T, pw, ph, c.Rgb(34, 32, 70));
    const SDL_Color white{235, 235, 250, 255}, green{110, 220, 120, 255}, teal{80, 170, 255, 255}, orange{255, 170, 60, 255},
                    red{255, 90, 90, 255};
    c.Text("Human-limit pilot: win rate and time per level", L, 12, white);
    // Each grid line serves both axes: i = 2 is 50 % on the left and 100 s on the right. The top
    // line's 200 s has to match the scale used for the times below.
    for (int i = 0; i <= 4; ++i) {
        const int y = T + ph - ph * i / 4;
        c.Rect(L, y, pw, 1, c.Rgb(70, 68, 110));
        c.Text(std::to_string(25 * i) + "%", L - 10, y - 10, white, true);
        c.Text(std::to_string(50 * i) + " s", W - R + 10, y - 10, white);
    }
    const int n = static_cast<int>(rows.size());
    if (n == 0) return false;
    // Whole pixels per level, with the remainder left blank on the right: 50 levels get 24 pixels
    // each and 20 stay unused.
    const int slot = pw / n;
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        const int x = L + i * slot;
        // A double, so the divisions below keep their fraction: 3 wins in 4 runs make a bar of 457
        // pixels out of 610. The floor of 1 covers levels with only stalled runs.
        const double runs = std::max(1, r.runs);
        // Each of the two bars takes half of nine tenths of the slot. A 24 pixel slot gives 10
        // pixel bars, from 1 to 11 and from 11 to 21.
        const int hw = slot * 9 / 10 / 2;
        const int hWins = static_cast<int>(ph * r.wins / runs), hClean = static_cast<int>(ph * r.cleanWins / runs);
        c.Rect(x + slot / 20, T + ph - hWins, hw, hWins, c.Rgb(teal.r, teal.g, teal.b));
        c.Rect(x + slot / 20 + hw, T + ph - hClean, hw, hClean, c.Rgb(green.r, green.g, green.b));
        if (r.level % 5 == 0 || r.level == 1) c.Text(std::to_string(r.level), x + slot / 2, T + ph + 8, r.hasBoss ? orange : white);
    }
    // The time line (right axis, 0..200 s) and the boss fight time.
    auto ty = [&](double s) { return T + ph - static_cast<int>(ph * std::min(s, 200.0) / 200.0); };
    // Starts at 1 because each segment joins a level to the one before it. Times above 200 s are
    // held at the top edge so the line stays inside the plot.
    for (int i = 1; i < n; ++i) {
        const Row &a = rows[static_cast<size_t>(i - 1)], &b = rows[static_cast<size_t>(i)];
        c.Line(L + (i - 1) * slot + slot / 2, ty(a.time), L + i * slot + slot / 2, ty(b.time), c.Rgb(orange.r, orange.g, orange.b));
    }
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        if (r.hasBoss) c.Rect(L + i * slot + slot / 2 - 6, ty(r.boss) - 6, 12, 12, c.Rgb(red.r, red.g, red.b));
    }
    // The super pilot's clean wins, a dot per level.
    for (int i = 0; i < n; ++i)
        for (const Row& r : super)
            if (r.level == rows[static_cast<size_t>(i)].level && r.runs > 0)
                c.Rect(L + i * slot + slot / 2 - 4, T + ph - ph * r.cleanWins / r.runs - 4, 8, 8, c.Rgb(white.r, white.g, white.b));
    c.Text("level", L + pw / 2 - 20, H - 40, white);
    // Five entries at 190 pixels each need 950, which fits the plot width.
    int lx = L;  // the legend on a line of its own under the title
    for (auto [label, col] : {std::pair{"<= 2 continues", teal}, std::pair{"no continue", green},
                              std::pair{"median time", orange}, std::pair{"boss fight", red},
                              std::pair{"super: no continue", white}}) {
        c.Rect(lx, 48, 14, 14, c.Rgb(col.r, col.g, col.b));
        c.Text(label, lx + 20, 44, white);
        lx += 190;
    }
    const bool ok = IMG_SavePNG(c.s, png.c_str()) == 0;
    if (c.font) TTF_CloseFont(c.font);
    SDL_FreeSurface(c.s);
    return ok;
}

// Formats with a fixed number of decimals, rounding the value. Goals are tested on unrounded
// numbers, so a message may show the limit itself: 59.7 prints as 60.
std::string F(double v, int digits = 0) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(digits) << v;
    return o.str();
}

}  // namespace

// Returns 0 when every goal is met, 1 when some are missed and 2 when a file can't be read or an
// output step reports failure. An empty campaign leaves out the economy, an empty md sends the
// report to standard output and an empty png skips the chart.
int WriteReport(const std::string& results, const std::string& campaign, const std::string& md, const std::string& png) {
    std::ifstream in(results);
    if (!in) {
        std::cerr << "bot: cannot read " << results << "\n";
        return 2;
    }
    // Result lines by pilot (a line without one is the human pilot's), then by level.
    std::map<std::string, std::map<int, std::vector<json>>> byPilot;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // the file.
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions turned off, bad JSON comes back as a discarded value, which fails the
        // object test below. That test has to come first, as the key lookups need an object.
        json j = json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("level") || !j["level"].is_number_integer()) {
            std::cerr << "bot: " << results << ":" << lineNo << ": not a result line, skipped\n";
            continue;
        }
        const std::string pilot = j.contains("pilot") && j["pilot"].is_string() ? j["pilot"].get<std::string>() : "human";
        byPilot[pilot][j["level"].get<int>()].push_back(j);
    }
    // Without human runs this is an empty list; the slope is then 0 and the growth goal counts as
    // missed.
    const std::vector<Row> rows = Rows(byPilot["human"]);
    const std::vector<Row> super = byPilot.count("super") ? Rows(byPilot["super"]) : std::vector<Row>{};
    // Null when the super pilot has no runs at that level, which the tables show as a dash.
    auto superRow = [&](int level) -> const Row* {
        for (const Row& r : super)
            if (r.level == level) return &r;
        return nullptr;
    };
    auto pct = [](int a, int b) { return b > 0 ? 100.0 * a / b : 0.0; };

    // Goals.
    std::vector<std::string> missed;
    // Level and mean continues, pushed in pairs for the slope.
    std::vector<double> xs, cs;
    for (const Row& r : rows) {
        // A level with only stalled runs has a win share of 0 here, so it misses the win goals as
        // well as being listed as stalled.
        const double runs = std::max(1, r.runs);
        if (r.stalled > 0)
            missed.push_back("level " + std::to_string(r.level) + ": " + std::to_string(r.stalled) + " run" +
                             (r.stalled > 1 ? "s" : "") + " stalled");
        // Exactly 90 % passes: 9 clean wins in 10 runs are enough, 8 are not.
        if (r.level <= 3 && r.cleanWins / runs < 0.9) missed.push_back("level " + std::to_string(r.level) + " won without continue in under 90 %");
        if (r.wins / runs < 0.6) missed.push_back("level " + std::to_string(r.level) + " won with ≤ 2 continues in under 60 %");
        // A level that was never won has a median of 0 and so also misses the lower limit.
        const double normal = r.waves;
        if (normal < 60 || normal > 150) missed.push_back("level " + std::to_string(r.level) + " waves last " + F(normal) + " s");
        if (r.hasBoss && (r.boss < 40 || r.boss > 120)) missed.push_back("level " + std::to_string(r.level) + " boss fight lasts " + F(r.boss) + " s");
        xs.push_back(r.level);
        cs.push_back(r.continues);
    }
    const double slope = Slope(xs, cs);
    if (slope <= 0) missed.push_back("continues do not grow with the level (slope " + F(slope, 4) + ")");
    const Row* lastBoss = nullptr;
    for (const Row& r : rows) {
        if (!r.hasBoss) continue;
        // Compares with the boss just before, not with the hardest so far. For 0.50, 0.40 and 0.45
        // deaths only the second boss is reported; equal values pass.
        if (lastBoss && r.bossDeaths < lastBoss->bossDeaths)
            missed.push_back("level " + std::to_string(r.level) + "'s boss kills less often (" + F(r.bossDeaths, 2) +
                             " per fight) than level " + std::to_string(lastBoss->level) + "'s (" + F(lastBoss->bossDeaths, 2) + ")");
        lastBoss = &r;
    }

    std::ostringstream o;
    int played = 0;
    // Stalled runs are added back because runs leaves them out: 18 counted and 2 stalled make 20.
    for (const Row& r : rows) played = std::max(played, r.runs + r.stalled);
    o << "# Balance report\n\n"
      << "Played by `build/release/bot` (`make balance`): every level with " << played
      << " seeds by each of two pilots, with the ship state the campaign run had at that level, two continue "
         "tokens and at most two continues. The *human* pilot reacts 0.25 s late, misses the spot it aims for by "
         "up to 0.3 units and now and then lets go of the ship; the *super* pilot sees and moves at once. The "
         "goals are measured with the human pilot.\n"
      << "Times are real seconds of play at 60 frames per second; a boss level's time includes its boss fight.\n"
      << "A run stalls when for " << F(StallWatch::kStallSeconds)
      << " s neither the score nor a boss's health changes; a stalled run is neither won nor lost and is left "
         "out of the other columns.\n\n"
      << "| Level | Wins without continue | Wins with ≤ 2 continues | Stalled | Mean continues | Deaths per run | "
         "Median time (s) | Boss time (s) | Boss deaths per fight | Median coins | Super: without continue | "
         "Super: ≤ 2 continues |\n"
      << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Row& r : rows) {
        const Row* sr = superRow(r.level);
        o << "| " << r.level << " | " << r.cleanWins << "/" << r.runs << " | " << r.wins << "/" << r.runs << " | "
          << r.stalled << " | " << F(r.continues, 2) << " | " << F(r.deaths, 2) << " | " << F(r.time, 1) << " | "
          << (r.hasBoss ? F(r.boss, 1) : std::string("–")) << " | " << (r.hasBoss ? F(r.bossDeaths, 2) : std::string("–"))
          << " | " << F(r.coins) << " | "
          << (sr ? std::to_string(sr->cleanWins) + "/" + std::to_string(sr->runs) : std::string("–")) << " | "
          << (sr ? std::to_string(sr->wins) + "/" + std::to_string(sr->runs) : std::string("–")) << " |\n";
    }
    int stalled = 0, total = 0;
    for (const Row& r : rows) {
        stalled += r.stalled;
        total += r.runs + r.stalled;
    }
    o << "\nStalled runs: " << stalled << " of " << total << ".\n";
    o << "\nContinues per level (least-squares slope): " << F(slope, 4) << " per level.\n";

    // The campaign run, level by level, for the chapter table and the economy.
    json c;
    // Without a path c stays null, and the is_object tests further down then skip the campaign
    // parts.
    if (!campaign.empty()) {
        std::ifstream cf(campaign);
        c = json::parse(cf, nullptr, false);
        if (!c.is_object() || !c.contains("levels") || !c["levels"].is_array()) {
            std::cerr << "bot: " << campaign << ": not a campaign record, left out\n";
            // Back to null, because an object without a levels array would otherwise pass those
            // later tests.
            c = json();
        }
    }
    // Sums over up to five levels. Runs, wins and deaths come from the result rows, seconds, pay
    // and news from the campaign record.
    struct Chapter {
        int first = 0, last = 0, runs = 0, clean = 0, wins = 0, superRuns = 0, superClean = 0;
        double deaths = 0, seconds = 0, pay = 0;
        std::vector<std::string> news;
    };
    std::map<int, Chapter> chapters;
    for (const Row& r : rows) {
        // Levels 1 to 5 fall in index 0, 6 to 10 in index 1; the table prints the index plus one.
        Chapter& ch = chapters[(r.level - 1) / 5];
        // Zero means not set yet, so the first level seen is taken as it is.
        ch.first = ch.first ? std::min(ch.first, r.level) : r.level;
        ch.last = std::max(ch.last, r.level);
        ch.runs += r.runs;
        ch.clean += r.cleanWins;
        ch.wins += r.wins;
        // Turns the mean back into a total, so the chapter's mean is weighted by runs: 2.0 over 10
        // runs and 1.0 over 5 give 25 / 15 = 1.67.
        ch.deaths += r.deaths * r.runs;
        if (const Row* sr = superRow(r.level)) {
            ch.superRuns += sr->runs;
            ch.superClean += sr->cleanWins;
        }
    }
    if (c.is_object()) {
        // Lives across chapters, so an element is listed only where the record first names it.
        std::vector<std::string> seen;
        for (const json& l : c["levels"]) {
            const int level = l.value("level", 0);
            // The lower bound is needed because (0 - 1) / 5 rounds to 0, which would put a level
            // without a number in the first chapter. The lookup keeps the line below from creating
            // a chapter that has no rows.
            if (level < 1 || !chapters.count((level - 1) / 5)) continue;
            Chapter& ch = chapters[(level - 1) / 5];
            const json tried = l.value("tried", json::object());
            // Prefers the figure under tried and falls back to the level's own, separately for
            // time and coins.
            ch.seconds += tried.value("seconds", l.value("seconds", 0.0));
            ch.pay += tried.value("coins", l.value("coins", 0.0));
            for (const json& e : l.value("elements", json::array())) {
                if (!e.is_string()) continue;
                const std::string name = e.get<std::string>();
                if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
                seen.push_back(name);
                ch.news.push_back(name + " (" + std::to_string(level) + ")");
            }
        }
    }
    o << "\n## Chapters\n\n"
      << "Wins and deaths from the human pilot's runs of each level; time, pay and coins per minute from the "
         "campaign run (every attempt counted); new elements are those first met in the chapter (the level in "
         "brackets).\n\n"
      << "| Chapter | Levels | Wins without continue | Wins with ≤ 2 continues | Deaths per run | Campaign time (min) | "
         "Pay | Coins per minute | Super: without continue | New elements |\n"
      << "|---:|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
    std::vector<double> chapterClean, chapterRate, chapterX;
    for (const auto& [index, ch] : chapters) {
        // Without campaign time the rate is 0 and nothing is divided by zero.
        const double minutes = ch.seconds / 60.0, rate = minutes > 0 ? ch.pay / minutes : 0.0;
        std::string news;
        for (const std::string& n : ch.news) news += (news.empty() ? "" : ", ") + n;
        o << "| " << index + 1 << " | " << ch.first << "–" << ch.last << " | " << F(pct(ch.clean, ch.runs)) << " % | "
          << F(pct(ch.wins, ch.runs)) << " % | " << F(ch.runs ? ch.deaths / ch.runs : 0.0, 2) << " | " << F(minutes, 1)
          << " | " << F(ch.pay) << " | " << F(rate) << " | "
          << (ch.superRuns ? F(pct(ch.superClean, ch.superRuns)) + " %" : std::string("–")) << " | " << news << " |\n";
        chapterClean.push_back(pct(ch.clean, ch.runs));
        chapterRate.push_back(rate);
        chapterX.push_back(index);
    }
    // With a single chapter the first would also be the last, and there would be no trend to
    // measure.
    if (chapterClean.size() >= 2) {
        if (chapterClean.front() < 85) missed.push_back("chapter 1 won without continue in " + F(chapterClean.front()) + " %, under 85 %");
        if (chapterClean.back() < 25 || chapterClean.back() > 60)
            missed.push_back("the last chapter won without continue in " + F(chapterClean.back()) + " %, outside 25–60 %");
        // Tests the overall trend, so one chapter may rise. Rates of 90, 70 and 40 % give a slope
        // of -25; a flat trend is a miss.
        if (Slope(chapterX, chapterClean) >= 0) missed.push_back("the clean-win rate does not fall from chapter to chapter");
    }
    // Without a campaign the rates are all 0, and every chapter after the first would be reported
    // as not paying more.
    if (c.is_object())
        for (size_t k = 1; k < chapterRate.size(); ++k)
            if (chapterRate[k] <= chapterRate[k - 1])
                missed.push_back("chapter " + F(chapterX[k] + 1) + " pays " + F(chapterRate[k]) +
                                 " coins per minute, not more than chapter " + F(chapterX[k - 1] + 1) + "'s " +
                                 F(chapterRate[k - 1]));

    if (c.is_object()) {
        o << "\n## Economy: one campaign in order\n\n"
          << "The " << c.value("pilot", std::string("human")) << " pilot plays levels 1–" << c["levels"].size()
          << " once in order with no free continue token: a continue is bought with coins when it has enough, and a "
             "lost level is played again. After each level it buys, while it holds more than a continue's price, the "
             "cheapest of the next ship and its ship's next power and max steps.\n\n"
          << "| Level | Attempts | Coins paid | Continues bought | Coins per minute | Coins held | Bought after the level |\n"
          << "|---:|---:|---:|---:|---:|---:|---|\n";
        // -1 stands for never bought. The best rate also starts below zero, so a first level that
        // pays nothing still sets bestLevel.
        int ship1At = -1, ship2At = -1, bestLevel = 0;
        double bestRate = -1;
        const json prices = c.value("prices", json::object());
        for (const json& l : c["levels"]) {
            const int level = l.value("level", 0);
            const json tried = l.value("tried", json::object());
            const double seconds = tried.value("seconds", l.value("seconds", 0.0)), pay = tried.value("coins", l.value("coins", 0.0));
            // Coins per minute: 90 coins in 45 s make 120.
            const double rate = seconds > 0 ? pay * 60.0 / seconds : 0.0;
            // A strict comparison, so the earlier level wins a tie.
            if (rate > bestRate) {
                bestRate = rate;
                bestLevel = level;
            }
            std::string bought;
            for (const json& b : l.value("bought", json::array())) {
                const std::string item = b.is_string() ? b.get<std::string>() : std::string();
                // Keeps the first purchase only; a later entry with the same name doesn't move the
                // level.
                if (item == "ship1" && ship1At < 0) ship1At = level;
                if (item == "ship2" && ship2At < 0) ship2At = level;
                bought += (bought.empty() ? "" : ", ") + item;
            }
            o << "| " << level << " | " << l.value("attempts", 1) << " | " << F(pay) << " | "
              << F(tried.value("paidContinues", 0.0)) << " | " << F(rate) << " | " << l.value("held", 0) << " | " << bought
              << " |\n";
        }
        auto at = [](int level) { return level < 0 ? std::string("never") : "after level " + std::to_string(level); };
        o << "\n- Second ship (" << prices.value("ship1", 0) << ") bought " << at(ship1At) << ".\n"
          << "- Third ship (" << prices.value("ship2", 0) << ") bought " << at(ship2At) << ".\n"
          << "- Best pay per minute: level " << bestLevel << " (" << F(bestRate) << " coins per minute).\n";
        // Never buying the ship and buying it too late both miss the goal, and the message tells
        // which it was.
        if (ship1At < 0 || ship1At > 22) missed.push_back("second ship bought " + at(ship1At) + ", not by level 22");
        if (ship2At < 0 || ship2At > 35) missed.push_back("third ship bought " + at(ship2At) + ", not by level 35");
        if (bestLevel == 1) missed.push_back("level 1 pays the most per minute");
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
    // Runs after the report is out, so a failed chart doesn't cost the text. It does end the run
    // with 2 before the misses are repeated below.
    if (!png.empty() && !Plot(rows, super, png)) {
        std::cerr << "bot: cannot write " << png << "\n";
        return 2;
    }
    // Repeated on the error stream so the misses are seen even when the report went to a file.
    for (const auto& m : missed) std::cerr << "missed: " << m << "\n";
    return missed.empty() ? 0 : 1;
}

}  // namespace bot
