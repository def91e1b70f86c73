# The game for the browser: orchard-rush.js/.wasm and its packed files (orchard-rush.data: the game's assets
# as scripts/web/stage_assets.py puts them, sounds in Ogg Vorbis, and the first frame's cut-down UI font) in
# the build's bin/ folder, and the names font the page loads after the first frame (web-font/orchard-names.ttf).
# scripts/web.sh then gives them content-hashed names and puts our page (platform/web/page) beside them.
function(orchard_web_page target)
  set(fonts ${PROJECT_BINARY_DIR}/web-font)
  set(font ${fonts}/orchard-ui.ttf)
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*.json ${PROJECT_SOURCE_DIR}/game/*.[ch]pp
       ${PROJECT_SOURCE_DIR}/platform/*.[ch]pp)
  add_custom_command(OUTPUT ${font} ${fonts}/orchard-names.ttf
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/web/font_subset.py /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ${font}
            ${fonts}/orchard-names.ttf ${PROJECT_SOURCE_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web/font_subset.py ${texts}
    COMMENT "Cutting the UI font down to the game's texts and Latin, and for names to GB 2312 too")

  set(staged ${PROJECT_BINARY_DIR}/web-assets)
  set(sounds ${PROJECT_BINARY_DIR}/web-sounds)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  file(GLOB_RECURSE code CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.[ch]pp ${PROJECT_SOURCE_DIR}/platform/*.[ch]pp)
  add_custom_command(OUTPUT ${staged}.stamp
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/web/stage_assets.py ${PROJECT_SOURCE_DIR} ${staged} ${sounds}
    COMMAND ${CMAKE_COMMAND} -E touch ${staged}.stamp
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web/stage_assets.py ${assets} ${code}
    COMMENT "Putting the game's assets in the web data (sounds apart, in Ogg Vorbis); an asset nothing refers to fails")
  # The sounds in a package of their own, which the page loads after the first frame (the game's clips wait
  # for their files: ORCHARD_SOUNDS_LATER, set by data_folder.js).
  set(sound_package ${PROJECT_BINARY_DIR}/bin/orchard-sounds)
  add_custom_command(OUTPUT ${sound_package}.data ${sound_package}.js
    COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${sound_package}.data --preload ${sounds}@/assets
            --js-output=${sound_package}.js --no-node
    DEPENDS ${staged}.stamp
    COMMENT "Packing the sounds the page loads after the first frame")
  add_custom_target(${target}_web_data DEPENDS ${font} ${staged}.stamp ${sound_package}.data)
  add_dependencies(${target} ${target}_web_data)

  set(page ${PROJECT_SOURCE_DIR}/platform/web/page)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${staged}@/assets"
    "SHELL:--preload-file ${font}@/fonts/orchard-ui.ttf"
    "SHELL:--pre-js ${page}/data_folder.js"
    -lidbfs.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/data_folder.js ${font} ${staged}.stamp)
endfunction()
