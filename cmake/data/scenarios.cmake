# Each scenario's minimap.png and preview image.png, drawn by make_minimap from the map.hxm that
# maps.cmake writes; and the large benchmark scenario, which goes into a game
# folder of its own beside the benchmarks and never into the shipped one.
file(GLOB _scenario_maps ${CMAKE_CURRENT_SOURCE_DIR}/data/scenarios/*/map.txt)
set(_minimaps)
foreach(txt ${_scenario_maps})
  get_filename_component(_dir ${txt} DIRECTORY)
  get_filename_component(_scenario ${_dir} NAME)
  set(_folder ${CMAKE_BINARY_DIR}/game/data/scenarios/${_scenario})
  add_custom_command(OUTPUT ${_folder}/minimap.png ${_folder}/image.png
    COMMAND make_minimap ${_folder}
    DEPENDS make_minimap ${_folder}/map.hxm
    COMMENT "Drawing the minimap of scenario ${_scenario}")
  list(APPEND _minimaps ${_folder}/minimap.png)
endforeach()
if(_minimaps)
  add_custom_target(scenario_minimaps DEPENDS ${_minimaps})
  add_dependencies(scenario_minimaps scenario_maps)
  corvanel_game_data_part(scenario_minimaps)
endif()

set(_big ${CMAKE_BINARY_DIR}/bench_game/data/scenarios/BigBenchmark)
add_custom_command(OUTPUT ${_big}/map.hxm ${_big}/countries.csv
  COMMAND make_big_scenario ${_big} ${CMAKE_CURRENT_SOURCE_DIR}/data/scenarios/Europe1939/consts.csv
  DEPENDS make_big_scenario ${CMAKE_CURRENT_SOURCE_DIR}/data/scenarios/Europe1939/consts.csv
  COMMENT "Writing the large benchmark scenario")
add_custom_target(big_scenario ALL DEPENDS ${_big}/map.hxm ${_big}/countries.csv)
