# Scenario maps are kept as text; make_map writes their map.hxm into the game folder.
file(GLOB _map_texts ${CMAKE_CURRENT_SOURCE_DIR}/data/scenarios/*/map.txt)
set(_map_outputs)
foreach(txt ${_map_texts})
  get_filename_component(_dir ${txt} DIRECTORY)
  get_filename_component(_scenario ${_dir} NAME)
  set(_out ${CMAKE_BINARY_DIR}/game/data/scenarios/${_scenario}/map.hxm)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/game/data/scenarios/${_scenario}
    COMMAND make_map ${txt} ${CMAKE_BINARY_DIR}/game/data/scenarios/${_scenario}
    DEPENDS make_map ${txt}
    COMMENT "Writing the map of scenario ${_scenario}")
  list(APPEND _map_outputs ${_out})
endforeach()
if(_map_outputs)
  add_custom_target(scenario_maps DEPENDS ${_map_outputs})
  corvanel_game_data_part(scenario_maps)
endif()
