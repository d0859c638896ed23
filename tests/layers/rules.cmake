# A two-layer tree whose lower layer includes the upper one: the check must name the file.
set(MODULES low high)
set(DIRS_low src/low)
set(DIRS_high src/high)
set(ALLOWED_low low)
set(ALLOWED_high high low)
