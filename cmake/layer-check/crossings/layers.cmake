# A small graph whose tree breaks it in every way the check knows (expected.txt lists each break).
orchard_outside_library(SDL2  HEADERS "SDL[A-Za-z0-9_]*\\.h")
orchard_outside_library(GTest HEADERS "gtest/.*")
orchard_layer_rule(platform NEVER_USES game)
orchard_layer(platform/core)
orchard_layer(platform/render USES platform/core LIBS SDL2)
orchard_layer(game/state USES platform/core)
orchard_layer(game/play USES game/state platform/render)
