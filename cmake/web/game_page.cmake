# The game for the browser: orchard-rush.js/.wasm and its packed files (orchard-rush.data: the asset folder
# and the cut-down UI font) in the build's bin/ folder. scripts/web.sh then gives them content-hashed names
# and puts our page (platform/web/page) beside them.
function(orchard_web_page target)
  set(font ${PROJECT_BINARY_DIR}/web-font/orchard-ui.ttf)
  add_custom_command(OUTPUT ${font}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/web/font_subset.py /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ${font}
            ${PROJECT_SOURCE_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web/font_subset.py
    COMMENT "Cutting the UI font down to the game's texts, GB 2312 and Latin")
  add_custom_target(${target}_font DEPENDS ${font})
  add_dependencies(${target} ${target}_font)

  set(page ${PROJECT_SOURCE_DIR}/platform/web/page)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file *.md"
    "SHELL:--preload-file ${font}@/fonts/orchard-ui.ttf"
    "SHELL:--pre-js ${page}/data_folder.js"
    -lidbfs.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/data_folder.js ${font} ${assets})
endfunction()
