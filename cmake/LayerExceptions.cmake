# Upward includes (file>header) still waiting for an interface wired in src/app. Only ever shrinks.
set(VEXAR_LAYER_EXCEPTIONS
  src/data/DataManager.cpp>services/AnalyticsManager.h
  src/data/DataManager.cpp>menus/RateApp.h
)
