# Writes the game's own counts of built-in avatars and knives, read from the scene the game ships, as a
# header of the score server, so the server's defaults cannot drift from what the game can show.
#
#   cmake -DSCENE=<level scene file> -DOUTPUT=<header to write> -P server/protocol/game_counts.cmake
#
# The counts are the lengths of GameManager.listAvatarChoose and KnifeScript.Knifes, each of which the
# scene must hold exactly once. The header is rewritten only when its text changes.

cmake_minimum_required(VERSION 3.25)

if(NOT SCENE OR NOT OUTPUT)
  message(FATAL_ERROR "game_counts.cmake: pass -DSCENE=<scene file> -DOUTPUT=<header>")
endif()
file(READ "${SCENE}" scene)

# Appends to `found` the length of the list field `field` of every component of type `type` among the
# objects of the JSON array `objects` (children included). Each object is taken out as its own text first:
# a lookup parses the whole text it is given.
function(count_in_objects type field found objects)
  set(lengths "${${found}}")
  string(JSON count LENGTH "${objects}")
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON object GET "${objects}" ${index})
    string(JSON components ERROR_VARIABLE none GET "${object}" components)
    if(NOT none)
      string(JSON componentCount LENGTH "${components}")
      if(componentCount GREATER 0)
        math(EXPR lastComponent "${componentCount} - 1")
        foreach(component RANGE ${lastComponent})
          string(JSON componentType GET "${components}" ${component} type)
          if(componentType STREQUAL type)
            string(JSON length ERROR_VARIABLE absent LENGTH "${components}" ${component} fields ${field})
            if(absent)
              message(FATAL_ERROR "${SCENE}: a ${type} sets no ${field}")
            endif()
            list(APPEND lengths ${length})
          endif()
        endforeach()
      endif()
    endif()
    string(JSON children ERROR_VARIABLE childless GET "${object}" children)
    if(NOT childless)
      count_in_objects(${type} ${field} lengths "${children}")
    endif()
  endforeach()
  set(${found} "${lengths}" PARENT_SCOPE)
endfunction()

function(scene_count type field out)
  set(lengths "")
  string(JSON objects GET "${scene}" objects)
  count_in_objects(${type} ${field} lengths "${objects}")
  list(LENGTH lengths count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${SCENE}: ${count} components ${type} with a ${field}, where one is expected")
  endif()
  if(lengths LESS 1)
    message(FATAL_ERROR "${SCENE}: ${type}.${field} is empty")
  endif()
  set(${out} ${lengths} PARENT_SCOPE)
endfunction()

scene_count(GameManager listAvatarChoose avatars)
scene_count(KnifeScript Knifes knives)
file(RELATIVE_PATH sceneName "${CMAKE_CURRENT_LIST_DIR}/.." "${SCENE}")

set(header "// Written by server/protocol/game_counts.cmake from ${sceneName} at build time: do not edit.
// The game can show avatar numbers 1..kGameAvatars (GameManager.listAvatarChoose) and knife numbers
// 0..kGameKnives - 1 (KnifeScript.Knifes).
#pragma once

#include <cstdint>

namespace orchard::server {

inline constexpr std::int32_t kGameAvatars = ${avatars};
inline constexpr std::int32_t kGameKnives = ${knives};

}  // namespace orchard::server
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" written)
endif()
if(NOT written STREQUAL header)
  file(WRITE "${OUTPUT}" "${header}")
endif()
