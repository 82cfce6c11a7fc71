// Sound output over SDL_mixer: effects as groups of channels (one channel per
// copy that may sound at once), music streams with repeat and volume, and the
// sound of movies. Main thread only, but for MovieSound::Queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace audio {

// Opens the output device once; later calls only report whether it is open.
bool OpenDevice();
bool IsDeviceOpen();
// Closes the device (the streams and sounds must be gone).
void CloseDevice();

// Channel 0 carries the one-off stream; effects use channels 1..count.
bool AllocateEffectChannels(int count);
constexpr int kStreamChannel = 0;

// Hundredths of a decibel (0 full, -10000 silent) to a mixer volume 0..128.
int MixVolumeFromMillibels(int millibels);
// Linear 0..1 to a mixer volume 0..128.
int MixVolumeFromLinear(float volume);

// One effect with `buffers` channels starting at `firstChannel`.
class Sound {
public:
  static std::unique_ptr<Sound> Load(const std::string& path, int firstChannel, int buffers);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Plays on a free channel of the group at the given volume; when every
  // copy already sounds, the play is dropped and false returned.
  bool Play(int millibels);
  // Stops every copy, so the next play starts from the beginning.
  void Stop();
  int PlayingCount() const;
  int Buffers() const { return buffers_; }
  int FirstChannel() const { return first_; }

private:
  Sound(Mix_Chunk* chunk, int first, int buffers) : chunk_(chunk), first_(first), buffers_(buffers) {}
  Mix_Chunk* chunk_;
  int first_;
  int buffers_;
};

// A music stream. Streamed ones read the file as they play and share the
// mixer's one music slot; a non-streamed one is decoded whole and plays on
// the stream channel, so it can sound together with a streamed one.
class Stream {
public:
  static std::unique_ptr<Stream> Open(const std::string& path, bool streamed);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  void Play();
  void Stop();
  bool IsPlaying() const;
  void SetRepeat(bool repeat) { repeat_ = repeat; }
  bool Repeat() const { return repeat_; }
  // 0..1.
  void SetVolume(float volume);
  float Volume() const { return volume_; }

private:
  Stream() = default;
  bool Active() const;
  Mix_Music* music_ = nullptr;
  Mix_Chunk* chunk_ = nullptr;
  bool repeat_ = false;
  float volume_ = 1.0f;
};

// The sound of a movie, mixed on a channel of its own beside the effects and
// the music, so a movie is heard exactly when they are. Samples are 16-bit,
// interleaved, at the mixer's rate and channel count.
class MovieSound {
public:
  // Null when no device is open (the movie then plays silent).
  static std::unique_ptr<MovieSound> Open();
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  // Any thread: the samples sound after those queued before.
  void Queue(const int16_t* samples, size_t count);
  // Drops what has not sounded yet.
  void Clear();
  size_t Pending() const;

private:
  MovieSound() = default;
  static void Mix(int channel, void* stream, int bytes, void* self);
  struct Feed;
  std::unique_ptr<Feed> feed_;
  Mix_Chunk* silence_ = nullptr;
  int channel_ = -1;
  int rate_ = 0;
  int channels_ = 0;
};

}  // namespace audio
