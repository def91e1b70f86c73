# The browser build (scripts/web.sh): emscripten's compiler over the libraries web.sh built for it into the
# user's cache (ORCHARD_WEB_LIBS, one folder per library). Only the folders of ORCHARD_WEB_MODULES are built.
if(NOT EMSCRIPTEN)
  return()
endif()

set(ORCHARD_WEB_LIBS "" CACHE STRING "The folders of the libraries built for the browser (scripts/web.sh)")
set(ORCHARD_WEB_MODULES "" CACHE STRING "The folders of cmake/layers.cmake the browser build holds")
if(NOT ORCHARD_WEB_LIBS OR NOT ORCHARD_WEB_MODULES)
  message(FATAL_ERROR "The browser build is configured by scripts/web.sh (ORCHARD_WEB_LIBS, ORCHARD_WEB_MODULES)")
endif()

# The browser's C++ library (libc++ 13) lacks parts of C++20 the code uses: our headers stand in, first.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/platform/web/compat)

# ... and parts of the C library: every program links our stand-ins.
add_library(orchard_web_libc STATIC ${PROJECT_SOURCE_DIR}/platform/web/compat/getrandom.c)
link_libraries(orchard_web_libc)

# The toolchain looks for packages only below its roots: each library folder becomes one.
list(APPEND CMAKE_FIND_ROOT_PATH ${ORCHARD_WEB_LIBS})
list(APPEND CMAKE_PREFIX_PATH /)
# pkg-config reads the libraries' own files, and emscripten's OpenAL (which has none) from ours.
set(web_pkgconfig ${PROJECT_BINARY_DIR}/web-pkgconfig)
configure_file(${CMAKE_CURRENT_LIST_DIR}/web/openal.pc.in ${web_pkgconfig}/openal.pc @ONLY)
# SDL2 is our build of it, not the emscripten port's stand-in (which would ask for the port).
foreach(dir IN LISTS ORCHARD_WEB_LIBS)
  get_filename_component(folder ${dir} NAME)
  if(folder MATCHES "^libsdl2_")
    set(SDL2_DIR ${dir}/lib/cmake/SDL2 CACHE PATH "SDL2 built for the browser" FORCE)
  endif()
endforeach()
# ... and SDL2_image's and SDL2_ttf's (whose CMake builds install none) from ours too.
foreach(library IN ITEMS "SDL2_image|libsdl2-image|sdl2" "SDL2_ttf|libsdl2-ttf|sdl2 freetype2")
  string(REPLACE "|" ";" library "${library}")
  list(GET library 0 library_name)
  list(GET library 1 library_source)
  list(GET library 2 library_requires)
  foreach(dir IN LISTS ORCHARD_WEB_LIBS)
    get_filename_component(folder ${dir} NAME)
    if(folder MATCHES "^${library_source}_([0-9.]+)")
      set(library_prefix ${dir})
      set(library_version ${CMAKE_MATCH_1})
      configure_file(${CMAKE_CURRENT_LIST_DIR}/web/sdl_library.pc.in ${web_pkgconfig}/${library_name}.pc @ONLY)
    endif()
  endforeach()
endforeach()
set(pkgconfig_dirs ${web_pkgconfig})
foreach(dir IN LISTS ORCHARD_WEB_LIBS)
  list(APPEND pkgconfig_dirs ${dir}/lib/pkgconfig ${dir}/share/pkgconfig)
endforeach()
list(JOIN pkgconfig_dirs ":" pkgconfig_path)
set(ENV{PKG_CONFIG_LIBDIR} ${pkgconfig_path})
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static CACHE STRING "" FORCE)  # every library is static: each brings what it links (vorbisfile: vorbis, ogg)

# The code throws and catches; emscripten turns catching off unless asked.
add_compile_options(-fexceptions)
# The coroutines are the standard ones over libc++ 13's experimental names (platform/web/compat/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Programs run under Node (the unit tests) see the real files and the process's environment.
set(ORCHARD_WEB_NODE_LINK_OPTIONS -sNODERAWFS=1 --pre-js ${CMAKE_CURRENT_LIST_DIR}/web/node_environment.js)
