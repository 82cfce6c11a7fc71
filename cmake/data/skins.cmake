# The pictures of the demo data (skins, cursor, console, logos, wallpapers,
# flags, unit pictures) are drawn by make_skins into the game folder; the
# skins' tables are plain text in data/gfx and arrive with the copy of data/.
set(_gfx ${CMAKE_BINARY_DIR}/game/data/gfx)
set(_skin_pictures
  "${_gfx}/[MapSkin]Normal/terrain.png"
  "${_gfx}/[MapSkin]Normal/others.png"
  "${_gfx}/[MapSkin]Normal/eyecandies.png"
  "${_gfx}/[UnitsSkin]Counters/units.png"
  "${_gfx}/[UnitsSkin]Counters/info.png"
  ${_gfx}/cur.png ${_gfx}/console.png ${_gfx}/logof.png ${_gfx}/logog.png
  ${_gfx}/wallpaper_main.png ${_gfx}/wallpaper_preferences.png ${_gfx}/wallpaper_scenario.png
  ${_gfx}/wallpaper_scenariosettings.png ${_gfx}/wallpaper_loading.png
  ${_gfx}/Flags/unknown.png "${_gfx}/Units images/default.png")
# A picture of every unit type: land and air types by level, ships by type.
foreach(_level 1 2 3 4 5)
  foreach(_type 0 1 2 3 4 5 6 20 21 22)
    list(APPEND _skin_pictures "${_gfx}/Units images/${_type}_${_level}.png")
  endforeach()
endforeach()
foreach(_type 40 41 42 43 44 45)
  list(APPEND _skin_pictures "${_gfx}/Units images/${_type}.png")
endforeach()
add_custom_command(OUTPUT ${_skin_pictures}
  COMMAND make_skins ${CMAKE_BINARY_DIR}/game/data
  DEPENDS make_skins
  COMMENT "Drawing the skins and pictures of the demo data")
add_custom_target(skin_pictures DEPENDS ${_skin_pictures})
corvanel_game_data_part(skin_pictures)
