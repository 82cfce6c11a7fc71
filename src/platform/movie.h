// Movie decoding with FFmpeg. A helper thread reads and decodes the file
// into a short queue of pictures and sound; the main thread presents the
// picture that is due, stretched over the whole render target, and hands the
// sound to the game's mixer. Only the main thread touches SDL. Frame rates
// and time stamps are capped, so no file can hold a picture for long.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace movie {

class Decoder {
public:
  Decoder();
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // False when the file holds no picture stream that can be decoded.
  bool Open(const std::string& path);
  int Width() const;
  int Height() const;
  bool HasAudio() const;

  // Starts decoding and the clock. False when it cannot start.
  bool Start();
  // Ends decoding and the sound; the movie counts as finished.
  void Stop();
  // Main thread: presents the due picture (when a renderer is given) and
  // queues the decoded sound. False once the movie ended or was stopped.
  bool Present(SDL_Renderer* renderer);
  int FramesShown() const;
  // Sample frames handed to the mixer so far.
  long long SoundFramesQueued() const;

  // Hundredths of a decibel, 0 full, -10000 silent.
  void SetVolumeMillibels(int millibels);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace movie
