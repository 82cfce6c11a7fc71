# The demo's sound effects, music, playlists and movies, made by our tools.
set(_media_dir ${CMAKE_BINARY_DIR}/game/data)
add_custom_command(
  OUTPUT ${_media_dir}/sound/ButtonClick.wav ${_media_dir}/Music/playlists.csv ${_media_dir}/credits.ogg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_media_dir}
  COMMAND make_sound_data ${_media_dir}
  DEPENDS make_sound_data
  COMMENT "Making the demo sounds and music")
add_custom_command(
  OUTPUT ${_media_dir}/intro.avi ${_media_dir}/intro2.avi ${_media_dir}/intro3.avi ${_media_dir}/credits.avi
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_media_dir}
  COMMAND make_movies ${_media_dir}
  DEPENDS make_movies
  COMMENT "Making the demo movies")
add_custom_target(media_data
  DEPENDS ${_media_dir}/sound/ButtonClick.wav ${_media_dir}/Music/playlists.csv ${_media_dir}/credits.ogg
          ${_media_dir}/intro.avi ${_media_dir}/intro2.avi ${_media_dir}/intro3.avi ${_media_dir}/credits.avi)
corvanel_game_data_part(media_data)
