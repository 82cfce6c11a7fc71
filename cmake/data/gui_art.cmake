# GUI.png, the texture of every control piece, drawn by make_gui_art.
set(_gui_png ${CMAKE_BINARY_DIR}/game/data/gfx/GUI.png)
add_custom_command(OUTPUT ${_gui_png}
  COMMAND make_gui_art ${CMAKE_BINARY_DIR}/game/data
  DEPENDS make_gui_art
  COMMENT "Drawing the GUI texture of the demo data")
add_custom_target(gui_art ALL DEPENDS ${_gui_png})
add_dependencies(gui_art game_folder)
