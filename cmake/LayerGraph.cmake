# The functions cmake/layers.cmake is written with, and the questions the build and the layer check ask of it.
# Loaded both when CMake configures and by cmake/check_layers.cmake in script mode, so both read one graph.
#
# A module is a folder (platform/core, game/play, server, ...). Its tests/, bench/ and fuzz/ folders, at any
# depth (game/play/fruits/tests is game/play's), belong to it as its tests; every module under tests/ and
# bench/ is all tests. "Uses" is transitive: a module may include the headers of every module it reaches
# through USES. Outside libraries are not: a module includes only the outside libraries its own line names.

# orchard_outside_library(NAME HEADERS regex... [TARGETS regex...]): an outside library, the <...> includes
# that are its headers and the CMake targets that link it. The first library whose pattern matches an
# include claims it; an include no library claims is the system's or the standard library's.
function(orchard_outside_library name)
  cmake_parse_arguments(ARG "" "" "HEADERS;TARGETS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ORCHARD_OUTSIDE_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY ORCHARD_OUTSIDE_HEADERS_${name} ${ARG_HEADERS})
  set_property(GLOBAL PROPERTY ORCHARD_OUTSIDE_TARGETS_${name} ${ARG_TARGETS})
endfunction()

# orchard_layer(MODULE [USES module...] [LIBS outside...] [TESTS_USE module...] [TESTS_LIBS outside...])
# TESTS_USE and TESTS_LIBS widen what the module's tests and benchmarks may include (a test of the animator
# binds it to the real sprite renderer, say). GTest and Google Benchmark are open to every test.
function(orchard_layer module)
  cmake_parse_arguments(ARG "" "" "USES;LIBS;TESTS_USE;TESTS_LIBS" ${ARGN})
  get_property(known GLOBAL PROPERTY ORCHARD_LAYERS)
  if(module IN_LIST known)
    message(FATAL_ERROR "cmake/layers.cmake: ${module} has two lines")
  endif()
  set_property(GLOBAL APPEND PROPERTY ORCHARD_LAYERS ${module})
  foreach(key USES LIBS TESTS_USE TESTS_LIBS)
    set_property(GLOBAL PROPERTY ORCHARD_LAYER_${key}_${module} ${ARG_${key}})
  endforeach()
endfunction()

# orchard_layer_rule(AREA [NEVER_USES area...] [NEVER_LIBS outside...]): what the design forbids, so that an
# edge added to the graph cannot quietly undo it. AREA is a module or a folder of modules ("platform"); the
# rule holds for every module in it, its tests included, through everything it reaches.
function(orchard_layer_rule area)
  cmake_parse_arguments(ARG "" "" "NEVER_USES;NEVER_LIBS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ORCHARD_LAYER_RULES ${area})
  set_property(GLOBAL APPEND PROPERTY ORCHARD_LAYER_RULE_NEVER_USES_${area} ${ARG_NEVER_USES})
  set_property(GLOBAL APPEND PROPERTY ORCHARD_LAYER_RULE_NEVER_LIBS_${area} ${ARG_NEVER_LIBS})
endfunction()

# True when PATH is AREA or lies in it ("game/play" is in "game", "gamepad" is not).
function(orchard_path_in_area path area out)
  string(LENGTH "${area}/" length)
  string(SUBSTRING "${path}/" 0 ${length} head)
  if(head STREQUAL "${area}/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The module PATH (a file or folder, relative to the repository root) belongs to: the longest module that
# holds it, or "" when none does. TEST_OUT tells whether it lies in the module's tests/, bench/ or fuzz/.
function(orchard_module_of path out test_out)
  get_property(modules GLOBAL PROPERTY ORCHARD_LAYERS)
  set(best "")
  set(best_length -1)
  foreach(module IN LISTS modules)
    orchard_path_in_area("${path}" "${module}" inside)
    string(LENGTH "${module}" length)
    if(inside AND length GREATER best_length)
      set(best ${module})
      set(best_length ${length})
    endif()
  endforeach()
  set(is_test FALSE)
  if(best)
    string(SUBSTRING "${path}" ${best_length} -1 rest)
    if(rest MATCHES "/(tests|bench|fuzz)(/|$)" OR best MATCHES "^(tests|bench)/")
      set(is_test TRUE)
    endif()
  endif()
  set(${out} "${best}" PARENT_SCOPE)
  set(${test_out} ${is_test} PARENT_SCOPE)
endfunction()

# The modules MODULE reaches through USES (itself excluded unless a circle leads back to it); with TESTS ON,
# through its TESTS_USE too. Fails on a name the graph does not declare.
function(orchard_layer_reach module tests out)
  get_property(modules GLOBAL PROPERTY ORCHARD_LAYERS)
  get_property(pending GLOBAL PROPERTY ORCHARD_LAYER_USES_${module})
  if(tests)
    get_property(test_uses GLOBAL PROPERTY ORCHARD_LAYER_TESTS_USE_${module})
    list(APPEND pending ${test_uses})
  endif()
  set(reached "")
  while(pending)
    list(POP_FRONT pending next)
    if(next IN_LIST reached)
      continue()
    endif()
    if(NOT next IN_LIST modules)
      message(FATAL_ERROR "cmake/layers.cmake: ${module} reaches ${next}, which has no line of its own")
    endif()
    list(APPEND reached ${next})
    get_property(uses GLOBAL PROPERTY ORCHARD_LAYER_USES_${next})
    list(APPEND pending ${uses})
  endwhile()
  set(${out} "${reached}" PARENT_SCOPE)
endfunction()

# The outside libraries a file of MODULE may include (TESTS ON: a file of its tests).
function(orchard_layer_libs module tests out)
  get_property(libs GLOBAL PROPERTY ORCHARD_LAYER_LIBS_${module})
  if(tests)
    get_property(test_libs GLOBAL PROPERTY ORCHARD_LAYER_TESTS_LIBS_${module})
    list(APPEND libs ${test_libs} GTest benchmark)
  endif()
  set(${out} "${libs}" PARENT_SCOPE)
endfunction()

# The outside library whose KIND patterns (HEADERS: <...> includes; TARGETS: CMake link targets) match
# NAME, or "" when none does (for a header: a system or standard header).
function(orchard_outside_library_of kind name out)
  get_property(libraries GLOBAL PROPERTY ORCHARD_OUTSIDE_LIBRARIES)
  foreach(library IN LISTS libraries)
    get_property(patterns GLOBAL PROPERTY ORCHARD_OUTSIDE_${kind}_${library})
    foreach(pattern IN LISTS patterns)
      if(name MATCHES "^${pattern}$")
        set(${out} ${library} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Checks the graph against its rules; appends one line per broken rule to the list OUT.
function(orchard_check_layer_rules out)
  set(problems ${${out}})
  get_property(modules GLOBAL PROPERTY ORCHARD_LAYERS)
  get_property(areas GLOBAL PROPERTY ORCHARD_LAYER_RULES)
  get_property(outside GLOBAL PROPERTY ORCHARD_OUTSIDE_LIBRARIES)
  foreach(module IN LISTS modules)
    # A library graph without cycles: of two modules that need each other, the lower owns the interface and
    # the upper implements it. Tests may use what lies above their module (TESTS_USE), so only USES counts.
    orchard_layer_reach(${module} OFF reached)
    if(module IN_LIST reached)
      list(APPEND problems "cmake/layers.cmake: ${module} reaches itself: the graph has a cycle")
    endif()
    foreach(kind LIBS TESTS_LIBS)
      get_property(libs GLOBAL PROPERTY ORCHARD_LAYER_${kind}_${module})
      foreach(library IN LISTS libs)
        if(NOT library IN_LIST outside)
          list(APPEND problems "cmake/layers.cmake: ${module} names ${library}, which no orchard_outside_library declares")
        endif()
      endforeach()
    endforeach()
    foreach(area IN LISTS areas)
      orchard_path_in_area("${module}" "${area}" ruled)
      if(NOT ruled)
        continue()
      endif()
      get_property(never_uses GLOBAL PROPERTY ORCHARD_LAYER_RULE_NEVER_USES_${area})
      get_property(never_libs GLOBAL PROPERTY ORCHARD_LAYER_RULE_NEVER_LIBS_${area})
      orchard_layer_reach(${module} ON reached)
      foreach(other IN LISTS reached ITEMS ${module})
        # Only the module's own tests widen it; what it reaches is reached as a library.
        set(own_tests OFF)
        if(other STREQUAL module)
          set(own_tests ON)
        endif()
        foreach(forbidden IN LISTS never_uses)
          orchard_path_in_area("${other}" "${forbidden}" hit)
          if(hit AND NOT other STREQUAL module)
            list(APPEND problems "cmake/layers.cmake: ${module} reaches ${other}, but nothing in ${area} may use ${forbidden}")
          endif()
        endforeach()
        orchard_layer_libs(${other} "${own_tests}" libs)
        foreach(library IN LISTS never_libs)
          if(library IN_LIST libs)
            list(APPEND problems "cmake/layers.cmake: ${module} reaches ${library} (through ${other}), but nothing in ${area} may use it")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()
