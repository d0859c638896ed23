#!/usr/bin/env python3
"""Writes the campaign's level assets assets/Maps/Map11.json .. Map35.json and adds the loot waves of
levels 1..10 (their hand-made waves stay as they are); every level gets its chapter's pressure.
Levels 11..35 are composed: a multiset of wave kinds grows with the level, is shuffled under rules
(no rocks first or twice in a row, a barrier never first) until its sequence of wave kinds is one no
other level has; each rock wave picks where its rocks come from, each barrier wave a layout, and a
chapter's new kinds get a wave of their own in its first level. Each level draws from its own random
stream, so the files come out the same on every run. Usage: tools/levelgen.py [ASSETS_DIR]"""
import json
import math
import os
import random
import sys

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets')
MAPS = os.path.join(ASSETS, 'Maps')

# Bosses: levels 5, 10 are hand-made (Boss1, Boss2); 15..35 bring Boss3..Boss7.
BOSS_OF = {15: 2, 20: 3, 25: 4, 30: 5, 35: 6}
BOSS_NAME = {2: 'Night Owl', 3: 'Sun Phoenix', 4: 'Iron Raven', 5: 'Rotor Drake', 6: 'Vexar King'}

# The kinds with a character of their own, by the chapter (0-based, 5 levels each) that introduces
# them: a first meeting gets a wave of its own. A kind is placed only once its row exists in
# Data/Enemies.json (EnemyN is slot N-1 up to Enemy11, N+2 after the barrier and meteor slots).
INTRODUCE = {2: [22], 3: [23], 4: [24, 25], 5: [26], 6: [27]}
EARLIER_NEW = [21]  # met in the hand-made levels 6..10
SPLITTERS = {24, 27}
MISSILES = {14}  # homing missiles: behind a barrier only, where a wave gives room to see them come

# How hard the formation presses, by chapter: enemies firing per tick, seconds between fire ticks
# and between dives, the rock speed at the chapter's first and last level. No dives before
# level DIVES_FROM.
PRESSURE = [
    # shooters, fireEvery, diveEvery, rock speed
    (1, [0.6, 4.0], [4.5, 7.5], (0.45, 0.5)),
    (1, [0.5, 3.5], [4.0, 7.0], (0.5, 0.56)),
    (1, [0.35, 3.0], [3.5, 6.5], (0.56, 0.62)),
    (1, [0.25, 2.6], [3.2, 6.0], (0.62, 0.66)),
    (2, [0.8, 3.8], [3.0, 5.5], (0.66, 0.68)),
    (2, [0.6, 3.2], [2.8, 5.0], (0.68, 0.7)),
    (2, [0.6, 3.1], [2.6, 4.8], (0.7, 0.72)),
]
DIVES_FROM = 6


def chapter(level):
    return min((level - 1) // 5, len(PRESSURE) - 1)


def pressure(level):
    shooters, fire, dive, _ = PRESSURE[chapter(level)]
    return {'shooters': shooters, 'fireEvery': fire, 'diveEvery': dive, 'dives': level >= DIVES_FROM}


def rock_speed(level):
    lo, hi = PRESSURE[chapter(level)][3]
    return round(lo + (hi - lo) * ((level - 1) % 5) / 4.0, 3)


def known_slots():
    with open(os.path.join(ASSETS, 'Data', 'Enemies.json')) as f:
        ids = [k['id'] for k in json.load(f)['kinds']]
    slots = set()
    for i in ids:
        n = int(i[len('Enemy'):])
        slots.add(n - 1 if n <= 11 else n + 2)
    return slots


KNOWN = None


def introduced(ch):
    return [k for k in INTRODUCE.get(ch, []) if k in KNOWN]


def new_kinds_until(level):
    """The kinds of character met so far, the chapter's own last."""
    ks = [k for k in EARLIER_NEW if k in KNOWN]
    for ch in sorted(INTRODUCE):
        if ch <= chapter(level):
            ks += introduced(ch)
    return ks


# Kinds by chapter: each chapter adds kinds and keeps the earlier ones in the mix.
FODDER = [0, 1, 2]                       # pay gold and silver when beaten
CHAPTER_KINDS = {
    11: [3, 4, 5, 6],                    # the first armoured birds
    16: [7, 8, 9, 14],                   # officers, scouts with twin shots, ninjas, missile chickens
    21: [10, 15, 16, 17],                # knights and the later line
    26: [18, 19, 20],                    # elites
    31: [],                              # everything together
}
PATHS = [('swoop_left', 'swoop_right'), ('arc_left', 'arc_right'), ('serpent', 'serpent_back'),
         ('circle_top', ''), ('figure_eight', ''), ('zigzag_down', ''), ('dive_cross', '')]
LOOPED = {'circle_top', 'figure_eight', 'serpent'}
WORDS_A = ['Crimson', 'Silent', 'Iron', 'Golden', 'Shadow', 'Thunder', 'Ember', 'Frost', 'Solar', 'Hollow',
           'Rapid', 'Ivory', 'Copper', 'Cobalt', 'Storm', 'Violet']
WORDS_B = ['flock', 'wing', 'talons', 'brood', 'squadron', 'nest guard', 'roost', 'column', 'screen',
           'vanguard', 'swarm', 'escort', 'patrol', 'phalanx']
ROCK_WORDS = ['Rock rain', 'Meteor drift', 'Boulder storm', 'Crossing rocks', 'Stone hail', 'Comet trail']


def kinds_for(level):
    ks = []
    for start, add in sorted(CHAPTER_KINDS.items()):
        if level >= start:
            ks += add
    return ks


def wave(caption, **kw):
    w = {
        'TextWave': caption, 'Width': 7, 'row': 0, 'column': 7, 'idThienThach': -1, 'posSafe': [],
        'posUnSafe': [], 'TypeSort': 3, 'Distance': 0.8, 'Bonus': [0, 0], 'Time': 1.0, 'Speed': 1.0,
        'namePath': [''], 'posStart': [0.0, 0.0], 'rotation': False, 'Count': 1, 'Loop': False,
        'isFreeStyle': False, 'Grid': [],
    }
    w.update(kw)
    n = sum(len(g['listEnemy']) for g in w['Grid'])
    w['Count'] = max(1, n + 1)
    w['row'] = max([e['dy'] for g in w['Grid'] for e in g['listEnemy']] + [0]) + 1
    return w


def enemy(t, hp, dx, dy, delay=0.0, speed=1.0, arrow=1):
    return {'Type': t, 'Health': int(hp), 'dx': dx, 'dy': dy, 'Delay': round(delay, 2), 'Speed': speed, 'Arrow': arrow}


def hp_of(level, kind):
    base = 2.0 + 0.36 * level
    if kind in FODDER:
        return max(2, round(base * 0.8))
    if kind == 11:  # barrier
        return round(20 + 0.8 * level)
    return max(3, round(base * (1.1 + 0.01 * kind)))


def bonus(rng, level, carriers=(1, 2)):
    pool = [0, 1, 2, 3, 4, 5, 6, 7] if level > 8 else [0, 1, 2, 4]
    return list(carriers) + sorted(rng.sample(pool, 3))


def grid_wave(rng, level, kinds, rows, sort):
    ents = []
    for dy in range(rows):
        k = kinds[dy % len(kinds)]
        cols = range(7) if dy % 2 == 0 or rows <= 2 else range(1, 6)
        for i, dx in enumerate(cols):
            arrow = 1 if dx < 4 else -1
            ents.append(enemy(k, hp_of(level, k), dx, dy, delay=0.1 * i + 0.35 * dy, arrow=arrow))
    starts = {0: [-4.6, 5.9], 1: [-5.0, 2.0], 2: [-4.0, 3.0], 3: [0.0, 0.0]}
    return wave(rng.choice(WORDS_A) + ' ' + rng.choice(WORDS_B), TypeSort=sort, posStart=starts[sort],
                Time=0.9, Bonus=bonus(rng, level), Grid=[{'listEnemy': ents}])


def path_wave(rng, level, kind, count):
    a, b = rng.choice(PATHS)
    loop = a in LOOPED and rng.random() < 0.5
    ents = [enemy(kind, hp_of(level, kind), i % 7, i // 7, delay=0.45 * i, arrow=-1 if i % 2 else 1)
            for i in range(count)]
    return wave(rng.choice(WORDS_A) + ' ' + rng.choice(WORDS_B), namePath=[a, b], Speed=round(2.6 + 0.03 * level, 2),
                rotation=rng.random() < 0.6, Loop=loop, Bonus=bonus(rng, level, (1, 1)), Grid=[{'listEnemy': ents}])


def crosses(dx, dy, kind, dis=1.0):
    """Same test the asset check makes: the rock's centre passes through the visible field."""
    x = dx - 3 + (0 if kind == 1 else 12 if kind == 2 else -12)
    y = dy * dis
    d = (0.0, -1.0) if kind == 1 else (-3.0, -6.4) if kind == 2 else (3.0, -6.4)
    n = math.hypot(*d)
    d = (d[0] / n, d[1] / n)
    t0, t1 = 0.0, (-7.0 - y) / d[1]
    for p, v, lo, hi in ((x, d[0], -3.6, 3.6), (y, d[1], -6.4, 6.4)):
        if v == 0:
            if not lo <= p <= hi:
                return False
            continue
        a, b = sorted(((lo - p) / v, (hi - p) / v))
        t0, t1 = max(t0, a), min(t1, b)
    return t0 <= t1


def meteor_wave(rng, level, kind, count):
    ents = []
    for i in range(count):
        dx = rng.randrange(7)
        if kind == 1:
            dy = 7 + (i % 5)
        else:
            # Enter the field near its top whichever column the rock starts from.
            run = (5.4 + dx) if kind == 2 else (11.4 - dx)
            dy = int(round(run * 6.4 / 3.0 + rng.uniform(0.5, 4.0)))
        assert crosses(dx, dy, kind), (dx, dy, kind)
        size = rng.choice([0, 1, 1, 2, 2]) if level > 5 else rng.choice([0, 1])
        hp = [3, 6, 10][size] + int(0.25 * level * (size + 1))
        ents.append(enemy(size, hp, dx, dy, delay=0.42 * i))
    return wave(rng.choice(ROCK_WORDS), idThienThach=kind, Distance=1.0, Speed=rock_speed(level),
                posUnSafe=[[0.0, 5.4, 0.0]], Bonus=bonus(rng, level, (1, 1)), Grid=[{'listEnemy': ents}])


def loot_waves(rng, level, count):
    """Gold-paying birds and rocks: what a level pays grows with its number."""
    out = []
    for i in range(count):
        if i % 2 == 0 or level <= 3:  # the first levels teach shooting before rocks
            # Straight entries at first: the swooping ones cross the ship's lane.
            out.append(grid_wave(rng, level, FODDER, 4 if level <= 3 else 3, rng.choice([0, 3] if level <= 3 else [0, 1, 2, 3])))
        else:
            out.append(meteor_wave(rng, level, rng.choice([1, 1, 2, 3]) if level > 3 else 1, 12 + level // 3))
    return out


BARRIER_LAYOUTS = [((1, 3, 5), 3), ((0, 2, 4, 6), 3), ((2, 4), 2), ((1, 5), 3), ((0, 3, 6), 2), ((1, 2, 4, 5), 4)]


def barrier_wave(rng, level, kinds):
    cols, row = rng.choice(BARRIER_LAYOUTS)
    ents = [enemy(11, hp_of(level, 11), dx, row, delay=0.15 * i) for i, dx in enumerate(cols)]
    for i, dx in enumerate(range(7)):
        k = kinds[i % len(kinds)]
        ents.append(enemy(k, hp_of(level, k), dx, 0, delay=0.6 + 0.1 * i, arrow=1 if dx < 4 else -1))
        ents.append(enemy(FODDER[i % 3], hp_of(level, 0), dx, 1, delay=0.9 + 0.1 * i, arrow=1 if dx < 4 else -1))
    return wave('Bastion ' + rng.choice(WORDS_B), TypeSort=0, posStart=[-4.6, 5.9], Bonus=bonus(rng, level),
                Grid=[{'listEnemy': ents}])


def wave_kinds(level):
    """The multiset of wave kinds of a generated level: more waves, rocks and barriers later on."""
    kinds = ['grid', 'grid', 'grid', 'path', 'path', 'rocks', 'barrier']
    kinds += ['rocks'] * (level >= 16) + ['grid'] * (level >= 24) + ['barrier'] * (level >= 33)
    return kinds


def fits(seq):
    if seq[0] in ('rocks', 'barrier'):
        return False
    return all(not (a == b == 'rocks') for a, b in zip(seq, seq[1:]))


SEEN = set()


def order(rng, level):
    """A shuffle of the level's wave kinds that keeps the rules and that no earlier level used."""
    kinds = wave_kinds(level)
    for _ in range(10000):
        rng.shuffle(kinds)
        if fits(kinds) and tuple(kinds) not in SEEN:
            SEEN.add(tuple(kinds))
            return list(kinds)
    raise SystemExit('levelgen: no new order of waves for level %d' % level)


def build(level):
    rng = random.Random(1000 + level)
    ch = chapter(level)
    special = kinds_for(level)
    newest = special[-4:] if level < 31 else special
    fresh = new_kinds_until(level)          # kinds of character met so far
    intro = introduced(ch) if (level - 1) % 5 == 0 else []
    waves = []
    for i, kind in enumerate(order(rng, level)):
        if kind == 'grid':
            pool = [k for k in newest + fresh[-2:] if k not in MISSILES]
            rows = 3 + (i % 2) + (level >= 26)
            waves.append(grid_wave(rng, level, FODDER + rng.sample(pool, 1 + (level >= 21)), rows, rng.choice([0, 1, 2, 3])))
        elif kind == 'path':
            walkers = [k for k in intro if k not in SPLITTERS]
            if walkers:
                intro.remove(walkers[0])
            pick = walkers[0] if walkers else rng.choice([k for k in newest + fresh[-2:] if k not in SPLITTERS | MISSILES])
            waves.append(path_wave(rng, level, pick, 10 + level // 4))
        elif kind == 'rocks':
            side = rng.choice([1, 2, 3] if ch >= 4 else [1, 1, 2, 3])
            waves.append(meteor_wave(rng, level, side, 12 + level // 5))
        else:
            waves.append(barrier_wave(rng, level, rng.sample(special + fresh, 2)))
    # A first meeting not placed yet gets a wave of its own, early in the level.
    for k in intro:
        waves.insert(1, grid_wave(rng, level, [k] + FODDER[:2], 3, 0) if k in SPLITTERS else path_wave(rng, level, k, 10 + level // 4))
    data = {'lsInfo': waves, 'haveBoss': level in BOSS_OF, 'typeBoss': BOSS_OF.get(level, 0),
            'pressure': pressure(level)}
    if level in BOSS_OF:
        waves.append(wave(BOSS_NAME[BOSS_OF[level]], posUnSafe=[[0.0, 3.0, 0.0]]))
    return data


def add_loot(level, data):
    """Levels 1..10 keep their own waves; loot waves go in before the boss wave."""
    rng = random.Random(500 + level)
    waves = [w for w in data['lsInfo'] if not w.get('isFreeStyle')]
    extra = loot_waves(rng, level, (7 if level == 1 else 5 if level == 3 else 4) + level // 4)
    for w in extra:
        w['isFreeStyle'] = True  # marks the generated waves, so a new run replaces them
    if data.get('haveBoss'):
        waves = waves[:-1] + extra + waves[-1:]
    else:
        waves = waves + extra
    for w in waves:
        if w.get('idThienThach', -1) != -1:
            w['Speed'] = min(w['Speed'], rock_speed(level))
    data['lsInfo'] = waves
    data['pressure'] = pressure(level)
    return data


def dumps(data):
    """The house layout: one wave field a line, one entity a line, short lists inline."""
    c = lambda v: json.dumps(v, separators=(', ', ': '))
    out = ['{', '  "lsInfo": [']
    for i, w in enumerate(data['lsInfo']):
        out.append('    {')
        keys = list(w.keys())
        for k in keys:
            if k == 'Grid':
                continue
            out.append('      %s: %s,' % (json.dumps(k), c(w[k])))
        groups = w.get('Grid', [])
        if not groups:
            out.append('      "Grid": []')
        else:
            out.append('      "Grid": [')
            for gi, g in enumerate(groups):
                out.append('        {"listEnemy": [')
                ents = g['listEnemy']
                for ei, e in enumerate(ents):
                    out.append('          ' + c(e) + (',' if ei + 1 < len(ents) else ''))
                out.append('        ]}' + (',' if gi + 1 < len(groups) else ''))
            out.append('      ]')
        out.append('    }' + (',' if i + 1 < len(data['lsInfo']) else ''))
    out.append('  ],')
    if 'pressure' in data:
        out.append('  "pressure": %s,' % c(data['pressure']))
    out.append('  "haveBoss": %s,' % c(data['haveBoss']))
    out.append('  "typeBoss": %s' % c(data['typeBoss']))
    out.append('}')
    return '\n'.join(out) + '\n'


def write(level, data):
    with open(os.path.join(MAPS, 'Map%d.json' % level), 'w') as f:
        f.write(dumps(data))


def main():
    global KNOWN
    KNOWN = known_slots()
    for level in range(1, 11):
        path = os.path.join(MAPS, 'Map%d.json' % level)
        with open(path) as f:
            write(level, add_loot(level, json.load(f)))
    for level in range(11, 36):
        write(level, build(level))


if __name__ == '__main__':
    main()
