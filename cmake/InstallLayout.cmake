# Where `cmake --install` puts the programs and their files (Debian's layout for games). The game finds
# its assets from its own file's folder, so an install runs from any prefix or staging root.
include(GNUInstallDirs)

# The game's program and the score server it starts from beside itself: a folder of their own, so the
# server is not on the path of a player who has not asked for it.
set(ORCHARD_INSTALL_GAME_DIR lib/orchard-rush)
# The game's command on the path: a link to the program in its folder.
set(ORCHARD_INSTALL_GAME_LAUNCHER_DIR games)
set(ORCHARD_INSTALL_GAME_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/orchard-rush)
# The assets as the installed program sees them, from its own folder.
file(RELATIVE_PATH ORCHARD_INSTALLED_ASSETS_FROM_PROGRAM /${ORCHARD_INSTALL_GAME_DIR}
     /${ORCHARD_INSTALL_GAME_DATA_DIR}/assets)
