# lang_ENG.db in the game folder, compiled from the English texts.
file(GLOB _eng_texts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/texts/ENG/*.txt)
set(_eng_db ${CMAKE_BINARY_DIR}/game/lang_ENG.db)
add_custom_command(
  OUTPUT ${_eng_db}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/game
  COMMAND make_textbase ${_eng_db} ${_eng_texts}
  DEPENDS make_textbase ${_eng_texts}
  COMMENT "Compiling the English texts into lang_ENG.db"
  VERBATIM)
add_custom_target(textbase_eng DEPENDS ${_eng_db})
corvanel_game_data_part(textbase_eng)
