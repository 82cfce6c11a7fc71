# The game folder beside the executable: the bundled data/ and the files
# generated from the repository's sources. Each generated part adds its own
# file in cmake/data/, which hangs its steps on the game_folder target.
add_custom_target(game_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/game
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/game/data
  COMMENT "Laying out the game folder")
add_dependencies(game_folder corvanel)

file(GLOB _data_parts ${CMAKE_CURRENT_SOURCE_DIR}/cmake/data/*.cmake)
foreach(part ${_data_parts})
  include(${part})
endforeach()
