# Upward includes (file>header) still waiting for an interface wired in src/app. Only ever shrinks.
set(VEXAR_LAYER_EXCEPTIONS
  src/data/DataManager.cpp>services/AnalyticsManager.h
  src/data/DataManager.cpp>menus/RateApp.h
  src/services/GPGSManager.cpp>menus/TutHooks.h
  src/services/ServicesSetup.cpp>menus/UIShopIAP.h
  src/gameplay/GameplayLinks.cpp>menus/RateApp.h
  src/gameplay/GameplayLinks.cpp>menus/SelectLevelManager.h
  src/gameplay/GameplayLinks.cpp>menus/TutManager.h
  src/gameplay/GameplayLinks.cpp>levels/EnemyManager.h
  src/gameplay/GameplayLinks.cpp>levels/patterns/BossBulletPool.h
  src/gameplay/GameplayLinks.cpp>levels/LoadMap.h
  src/gameplay/GameplayLinks.cpp>levels/MapLoader.h
  src/gameplay/Item.cpp>levels/EnemyManager.h
  src/gameplay/PanelComplete.cpp>levels/CampaignFinale.h
  src/gameplay/Rocket.cpp>levels/BulletEnemy12.h
  src/levels/ValidateAssets.cpp>menus/SpinEngine.h
)
