# The dependency graph of the repository, written once. The build reads it (game/ libraries link what their
# line uses; every library must link only what its line lets it reach) and the CTest test "layers" fails
# when an #include crosses it. Functions: cmake/LayerGraph.cmake.
#
# A folder with code joins with one line: orchard_layer(<folder> USES <modules> LIBS <outside libraries>).

# Outside libraries: the headers they are included as (first match wins) and the targets that link them.
orchard_outside_library(SDL2_image    HEADERS "SDL_image\\.h" "SDL2/SDL_image\\.h"
                                      TARGETS "SDL2_image::.*" "PkgConfig::SDL2_IMAGE")
orchard_outside_library(SDL2_ttf      HEADERS "SDL_ttf\\.h" "SDL2/SDL_ttf\\.h"
                                      TARGETS "SDL2_ttf::.*" "PkgConfig::SDL2_TTF")
orchard_outside_library(SDL2          HEADERS "SDL[A-Za-z0-9_]*\\.h" "SDL2/.*" TARGETS "SDL2::.*")
orchard_outside_library(GL            HEADERS "GL/.*" "GLES[0-9]*/.*" "EGL/.*" TARGETS "OpenGL::.*")
orchard_outside_library(box2d         HEADERS "box2d/.*" TARGETS "box2d::.*")
orchard_outside_library(OpenAL        HEADERS "AL/.*" TARGETS "PkgConfig::OPENAL" "OpenAL::.*")
orchard_outside_library(vorbis        HEADERS "vorbis/.*" "ogg/.*" TARGETS "PkgConfig::VORBIS.*" "PkgConfig::OGG")
orchard_outside_library(fontconfig    HEADERS "fontconfig/.*" TARGETS "PkgConfig::FONTCONFIG" "Fontconfig::.*")
orchard_outside_library(curl          HEADERS "curl/.*" TARGETS "CURL::.*" "PkgConfig::(LIB)?CURL")
orchard_outside_library(sockets       HEADERS "sys/socket\\.h" "netinet/.*" "arpa/inet\\.h" "netdb\\.h")
orchard_outside_library(Boost         HEADERS "boost/.*" TARGETS "Boost::.*")
orchard_outside_library(SQLite        HEADERS "sqlite3\\.h" TARGETS "SQLite::.*")
orchard_outside_library(PostgreSQL    HEADERS "libpq-fe\\.h" TARGETS "PkgConfig::LIBPQ" "PostgreSQL::.*")
orchard_outside_library(JPEG          HEADERS "jpeglib\\.h" "jerror\\.h" TARGETS "JPEG::.*")
orchard_outside_library(OpenSSL       HEADERS "openssl/.*" TARGETS "OpenSSL::.*")
orchard_outside_library(utf8proc      HEADERS "utf8proc\\.h" TARGETS "PkgConfig::UTF8PROC")
orchard_outside_library(nlohmann_json HEADERS "nlohmann/.*" TARGETS "nlohmann_json::.*")
orchard_outside_library(GTest         HEADERS "gtest/.*" "gmock/.*" TARGETS "GTest::.*")
orchard_outside_library(benchmark     HEADERS "benchmark/.*" TARGETS "benchmark::.*")

# What the design forbids, whatever edges are added below.
orchard_layer_rule(platform      NEVER_USES game server tools bench tests)   # the game is over the platform
orchard_layer_rule(game          NEVER_USES server tools bench tests)
orchard_layer_rule(server        NEVER_USES platform game)                   # the score server stands apart
orchard_layer_rule(platform/core NEVER_LIBS SDL2 SDL2_image SDL2_ttf GL box2d OpenAL vorbis fontconfig curl sockets
                                            Boost SQLite PostgreSQL JPEG OpenSSL)
orchard_layer_rule(game/state    NEVER_USES game)                            # state is the bottom of the game
orchard_layer_rule(testing       NEVER_USES platform game server tools bench tests)  # every product's tests use it

# What the tests of every product share (waits for a state, temporary directories): the standard library only.
orchard_layer(testing)

# The platform: our engine and its adapters. core is the bottom: the scene tree, components and scene files,
# over no graphics, sound or network library.
orchard_layer(platform/core      LIBS nlohmann_json)
orchard_layer(platform/device)
orchard_layer(platform/input     USES platform/core)
orchard_layer(platform/image     USES platform/device LIBS SDL2 SDL2_image)
orchard_layer(platform/store     USES platform/device LIBS SQLite)
orchard_layer(platform/physics   USES platform/core LIBS box2d)
orchard_layer(platform/audio     USES platform/core LIBS OpenAL vorbis)
orchard_layer(platform/trace     USES platform/core LIBS nlohmann_json)
orchard_layer(platform/render    USES platform/core platform/image LIBS SDL2)
orchard_layer(platform/anim      USES platform/core LIBS nlohmann_json TESTS_USE platform/ui)
orchard_layer(platform/ui        USES platform/render platform/input LIBS SDL2 SDL2_ttf fontconfig nlohmann_json
                                 TESTS_USE testing)
orchard_layer(platform/app       USES platform/core platform/device platform/input platform/physics platform/audio
                                      platform/store platform/trace platform/host platform/net LIBS nlohmann_json sockets
                                 TESTS_USE testing)
# The shell plugs the window and the UI into the app: it implements platform/app's interfaces.
orchard_layer(platform/shell     USES platform/app platform/ui)
# Adapters of the device's services: over the trace, so that the app can hold them. The desktop host draws
# its stand-in adverts with the UI in window runs, so it sits over the shell.
orchard_layer(platform/net       USES platform/trace platform/image LIBS curl TESTS_USE platform/app testing TESTS_LIBS sockets)
orchard_layer(platform/host      USES platform/trace TESTS_USE platform/host/desktop)
orchard_layer(platform/host/desktop USES platform/host platform/shell)
orchard_layer(platform/social    USES platform/trace platform/image platform/device LIBS SDL2 TESTS_USE testing)
orchard_layer(platform/analytics USES platform/trace platform/store platform/device platform/net LIBS nlohmann_json
                                 TESTS_USE testing)
orchard_layer(platform/picker    USES platform/trace platform/image platform/device TESTS_USE testing)
# The desktop picker takes files dropped onto the window and shows its file browser with the UI.
orchard_layer(platform/picker/desktop USES platform/picker platform/ui LIBS SDL2 TESTS_USE testing)
# The browser build: its compatibility headers and, for the browser only, its main loop and adapters.
orchard_layer(platform/web LIBS OpenAL)  # compat/AL/alext.h completes the browser's OpenAL headers

# The game, one library per folder (game/CMakeLists.txt links each to the libraries of the modules it uses).
# state is the bottom: the record of the process (Modules), saved progress, level records. The record's
# round-end operations reach the play through interfaces state owns (game/state/round_play_parts.hpp).
orchard_layer(game/state         USES platform/core platform/device platform/image platform/render platform/store
                                      platform/anim platform/ui platform/social LIBS nlohmann_json)
# The named-component calls and the bridges to the device's services.
orchard_layer(game/bridges       USES game/state platform/host platform/social platform/analytics platform/store)
# The play: the knife, the fruits, the mixer, the coins and lives, and the panels that hold it. What it
# reads and changes of the level screen and the shop above it are bases it owns (game/play/round/level_screen.hpp,
# game/play/coins/knife_for_sale.hpp), which their components there are.
orchard_layer(game/play          USES game/state game/bridges platform/physics platform/audio
                                      platform/anim platform/ui platform/store LIBS nlohmann_json)
orchard_layer(game/progress      USES game/state game/bridges game/play platform/anim platform/ui platform/store)
orchard_layer(game/autoplay      USES game/play game/progress platform/app platform/physics platform/ui)
# The world ranking: score requests over the net layer, the leaderboard and the avatar choice.
orchard_layer(game/ranking       USES game/state game/bridges game/progress platform/net platform/picker)
# Small presentation behaviours: deactivation, sounds, the loading caption, the sound and vibration choices.
orchard_layer(game/presentation  USES platform/ui platform/audio platform/store)
# The composition root: every game folder and the shell, wired into what orchard-rush and the scenario tests
# run with, the game's command-line options (declared to platform/app's parser through the plugins), and
# the start-up wiring of the run's services (the score server, the gallery picker).
orchard_layer(game/app           USES game/autoplay game/bridges game/play game/progress game/ranking game/state
                                      game/presentation platform/shell platform/host/desktop platform/anim platform/ui
                                      platform/social platform/analytics platform/app platform/picker/desktop)

# Scenario tests and benchmarks of the real scene play what orchard-rush plays.
orchard_layer(tests/game         USES game/app game/bridges platform/analytics testing LIBS nlohmann_json sockets)  # sockets: the ranking scenarios' fixed-reply server
orchard_layer(tests/analytics    USES platform/analytics platform/net server testing LIBS sockets)

# The score server and its tools: none of the game. The store interface is the bottom (records, events, the
# rise limit, the photos' public names), with its two stores over it; the protocol reads requests into the
# store's types; the board holds the records in memory and commits them; the service answers the requests
# with the board and the photos; the HTTP front carries the service; server/ itself assembles them all.
orchard_layer(server/store          LIBS OpenSSL)
orchard_layer(server/store/sqlite   USES server/store LIBS SQLite)
orchard_layer(server/store/postgres USES server/store LIBS PostgreSQL)
orchard_layer(server/protocol       USES server/store LIBS utf8proc nlohmann_json)
orchard_layer(server/photos         USES server/protocol LIBS JPEG)
orchard_layer(server/board          USES server/protocol server/store)
orchard_layer(server/service        USES server/board server/photos server/protocol server/store LIBS OpenSSL)
orchard_layer(server/http           USES server/service LIBS Boost sockets)
# The operator's commands (export, refused posts, the admin client) and the process's plumbing (the data
# directory lock, socket activation, the parent watch).
orchard_layer(server/ops            USES server/board server/store LIBS sockets)
orchard_layer(server                USES server/http server/service server/ops server/store/sqlite
                                         server/store/postgres
                                    TESTS_USE testing TESTS_LIBS Boost sockets nlohmann_json)

orchard_layer(tools/art-preview  LIBS SDL2 SDL2_image SDL2_ttf TESTS_USE testing)
orchard_layer(tools/gallery      TESTS_USE platform/image)
orchard_layer(tools/score-seed   USES server)
orchard_layer(tools/sound-synth  TESTS_USE platform/audio)

orchard_layer(bench/game-presentation USES game/app)
orchard_layer(bench/render       USES platform/ui)
orchard_layer(bench/runtime      USES platform/physics LIBS box2d)  # its floor is a raw Box2D world
orchard_layer(bench/score-server USES tools/score-seed server LIBS sockets)  # bench-upload-flood is a client
