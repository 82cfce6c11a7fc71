// Movies (the intro and the credits), played blocking over the whole window.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace movie {
class Decoder;
}

class cMoviePlayer {
public:
  cMoviePlayer();
  ~cMoviePlayer();
  cMoviePlayer(const cMoviePlayer&) = delete;
  cMoviePlayer& operator=(const cMoviePlayer&) = delete;

  // Opens the movie; false (logged) when the file is missing or cannot be played.
  bool Open(const std::wstring& fileName);
  void Play();
  void Stop();
  // Presents the frame that is due; false once the movie ended or was stopped.
  bool IsPlaying();
  // 0..100.
  void SetVolume(int volume);
  // Hundredths of a decibel: 0 full, -10000 silent.
  int VolumeMillibels() const { return millibels_; }
  int FramesShown() const;

private:
  std::unique_ptr<movie::Decoder> decoder_;
  bool ok_ = true;       // no operation has failed
  bool running_ = false;
  int millibels_ = 0;
};

// Esc or the left mouse button, held down.
bool MovieSkipRequested();

// Plays an opened movie until it ends, polling every 5 ms (a traced sleep
// naming `traceFile` and `traceLine`) and stopping it as soon as `skip`
// answers true or a close of the window is requested.
void PlayMovieToEnd(cMoviePlayer& player, const std::function<bool()>& skip, const char* traceFile,
                    int traceLine);
