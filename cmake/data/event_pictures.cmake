# The pictures of the demo's scripted events in data/events, drawn by our tool.
set(_event_pictures ${CMAKE_BINARY_DIR}/game/data/events/europe1939_armaments.png)
add_custom_command(
  OUTPUT ${_event_pictures}
  COMMAND make_event_pictures ${CMAKE_BINARY_DIR}/game/data/events
  DEPENDS make_event_pictures
  COMMENT "Drawing the pictures of the demo's events")
add_custom_target(event_pictures DEPENDS ${_event_pictures})
corvanel_game_data_part(event_pictures)
