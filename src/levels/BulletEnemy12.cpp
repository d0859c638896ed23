#include "levels/BulletEnemy12.h"
