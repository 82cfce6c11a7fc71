// Movies (the intro and the credits), played blocking over the whole window.
#pragma once

#include <string>

class cMoviePlayer {
public:
  cMoviePlayer();
  ~cMoviePlayer();
  // Opens the movie; false (logged) when the file is missing or cannot be played.
  bool Open(const std::wstring& fileName);
  void Play();
  void Stop();
  // Presents the frame that is due; false once the movie ended or was stopped.
  bool IsPlaying();
};
