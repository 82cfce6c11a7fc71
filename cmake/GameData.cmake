# The game folder beside the executable: the bundled data/ and the files
# generated from the repository's sources. `game_folder` stands for the whole
# folder: every generated part depends on the copy of data/ (so the copy never
# lands on top of it) and `game_folder` depends on every part, so building it
# (as ./run.sh does) gives a folder the game can start from.

# A second build tree of the same sources (the thread-sanitizer tests) takes
# the folder the first one made: its tools would draw the same files again,
# only slower.
if(CORVANEL_GAME_FOLDER_FROM)
  add_custom_target(game_folder ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/game
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CORVANEL_GAME_FOLDER_FROM} ${CMAKE_BINARY_DIR}/game
    COMMENT "Copying the game folder of ${CORVANEL_GAME_FOLDER_FROM}")
  add_dependencies(game_folder corvanel)
  return()
endif()
add_custom_target(game_data_copy
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/game
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/game/data
  COMMENT "Copying data/ into the game folder")
add_custom_target(game_folder ALL COMMENT "Game folder complete")
add_dependencies(game_folder corvanel game_data_copy)

# A part of the game folder: a target made by the part's own file in
# cmake/data/, built after the copy and required by the folder.
function(corvanel_game_data_part target)
  add_dependencies(${target} game_data_copy)
  add_dependencies(game_folder ${target})
endfunction()

file(GLOB _data_parts ${CMAKE_CURRENT_SOURCE_DIR}/cmake/data/*.cmake)
foreach(part ${_data_parts})
  include(${part})
endforeach()

# Art tools (tools/make_*_art.cpp) each draw their pictures into the folder
# they are given, the game's data/gfx, so a new one needs no edit here.
file(GLOB _art_tools CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_*_art.cpp)
foreach(t ${_art_tools})
  get_filename_component(_tool ${t} NAME_WE)
  set(_stamp ${CMAKE_BINARY_DIR}/game_parts/${_tool}.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/game/data/gfx ${CMAKE_BINARY_DIR}/game_parts
    COMMAND ${_tool} ${CMAKE_BINARY_DIR}/game/data/gfx
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS ${_tool}
    COMMENT "Drawing the pictures of ${_tool}")
  add_custom_target(${_tool}_pictures DEPENDS ${_stamp})
  corvanel_game_data_part(${_tool}_pictures)
endforeach()
