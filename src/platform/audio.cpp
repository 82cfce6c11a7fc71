/*
 * Drives SDL_mixer for the game's sound: one output device, effects on groups of mixer channels,
 * music streams and a movie channel fed from another thread. Channel 0 is kept for non-streamed
 * Streams, AllocateEffectChannels grows the mixer to one plus the effect count, and each
 * Sound::Load tags a run of those channels as a group so Play can take any idle one. Streamed
 * music uses the mixer's single music slot, and g_activeMusic records which Stream holds it.
 * MovieSound appends one more channel, loops silence on it and, through an effect callback,
 * replaces that silence with samples queued under a mutex.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/files.h"

namespace audio {
namespace {

bool g_open = false;
// The count last given to AllocateEffectChannels; Sound::Load checks its channel range against it.
int g_effectChannels = 0;
// The stream that owns the mixer's music slot.
const Mix_Music* g_activeMusic = nullptr;

}  // namespace

bool OpenDevice() {
  if (g_open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Until effect channels are allocated there is one channel, reserved so plays on "any channel"
  // never take it.
  Mix_AllocateChannels(1);
  Mix_ReserveChannels(1);
  g_open = true;
  return true;
}

bool IsDeviceOpen() { return g_open; }

void CloseDevice() {
  if (!g_open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  g_activeMusic = nullptr;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
  g_effectChannels = 0;
}

bool AllocateEffectChannels(int count) {
  if (!g_open || count < 0) return false;
  // Channel 0 is counted in: 8 effects give 9 channels, effects on 1 to 8.
  int want = 1 + count;
  if (Mix_AllocateChannels(want) != want) return false;
  // Resets every channel to the default tag, which drops groups set by earlier Sound::Load calls,
  // then reserves channel 0 again.
  Mix_GroupChannels(0, want - 1, -1);
  Mix_ReserveChannels(1);
  g_effectChannels = count;
  return true;
}

int MixVolumeFromMillibels(int millibels) {
  // Clamping means nothing is louder than full: 0 gives 128, -2000 gives gain 0.1 and 128 times
  // 0.1 rounds to 13, and -10000 rounds to 0.
  millibels = std::clamp(millibels, -10000, 0);
  double gain = std::pow(10.0, millibels / 2000.0);
  return static_cast<int>(std::lround(MIX_MAX_VOLUME * gain));
}

int MixVolumeFromLinear(float volume) {
  // The negated test sends negatives and NaN to 0.
  if (!(volume > 0.0f)) return 0;
  return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::min(volume, 1.0f)));
}

std::unique_ptr<Sound> Sound::Load(const std::string& path, int firstChannel, int buffers) {
  // The group must lie inside 1..g_effectChannels: with 8 effect channels, first 7 and 3 buffers
  // ends at 9 and is refused.
  if (!g_open || buffers < 1 || firstChannel < 1 || firstChannel + buffers - 1 > g_effectChannels) return nullptr;
  bool found = false;
  std::string real = files::ResolvePath(path, &found);
  if (!found) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(real.c_str());
  if (!chunk) return nullptr;
  // The group's tag is its first channel.
  Mix_GroupChannels(firstChannel, firstChannel + buffers - 1, firstChannel);
  return std::unique_ptr<Sound>(new Sound(chunk, firstChannel, buffers));
}

Sound::~Sound() {
  Stop();
  Mix_FreeChunk(chunk_);
}

bool Sound::Play(int millibels) {
  // Returns -1 when every channel of the group is busy, which drops the play.
  int channel = Mix_GroupAvailable(first_);
  if (channel < 0) return false;
  Mix_Volume(channel, MixVolumeFromMillibels(millibels));
  return Mix_PlayChannel(channel, chunk_, 0) == channel;
}

void Sound::Stop() {
  for (int c = first_; c < first_ + buffers_; ++c) {
    // Only channels still holding this chunk are halted, so another sound now using a channel is
    // not cut.
    if (Mix_GetChunk(c) == chunk_) Mix_HaltChannel(c);
  }
}

int Sound::PlayingCount() const {
  int n = 0;
  for (int c = first_; c < first_ + buffers_; ++c) {
    if (Mix_Playing(c) && Mix_GetChunk(c) == chunk_) ++n;
  }
  return n;
}

std::unique_ptr<Stream> Stream::Open(const std::string& path, bool streamed) {
  if (!g_open) return nullptr;
  bool found = false;
  std::string real = files::ResolvePath(path, &found);
  if (!found) return nullptr;
  std::unique_ptr<Stream> s(new Stream());
  if (streamed) {
    s->music_ = Mix_LoadMUS(real.c_str());
    if (!s->music_) return nullptr;
  } else {
    s->chunk_ = Mix_LoadWAV(real.c_str());
    if (!s->chunk_) return nullptr;
  }
  return s;
}

Stream::~Stream() {
  Stop();
  if (music_) Mix_FreeMusic(music_);
  if (chunk_) Mix_FreeChunk(chunk_);
}

bool Stream::Active() const {
  // A streamed Stream counts only while it owns the music slot; a non-streamed one only while the
  // stream channel holds its chunk, so once another Stream takes over, Stop and SetVolume on this
  // one do nothing.
  if (music_) return g_activeMusic == music_;
  return Mix_GetChunk(kStreamChannel) == chunk_;
}

void Stream::Play() {
  if (music_) {
    // A playing stream is not restarted; repeat -1 loops without end.
    if (IsPlaying()) return;
    Mix_VolumeMusic(MixVolumeFromLinear(volume_));
    if (Mix_PlayMusic(music_, repeat_ ? -1 : 0) == 0) g_activeMusic = music_;
  } else if (chunk_) {
    if (IsPlaying()) return;
    Mix_Volume(kStreamChannel, MixVolumeFromLinear(volume_));
    Mix_PlayChannel(kStreamChannel, chunk_, repeat_ ? -1 : 0);
  }
}

void Stream::Stop() {
  if (!Active()) return;
  if (music_) {
    Mix_HaltMusic();
    g_activeMusic = nullptr;
  } else {
    Mix_HaltChannel(kStreamChannel);
  }
}

bool Stream::IsPlaying() const {
  if (!Active()) return false;
  return music_ ? Mix_PlayingMusic() != 0 : Mix_Playing(kStreamChannel) != 0;
}

void Stream::SetVolume(float volume) {
  // The clamped volume is kept even while inactive and is applied by the next Play.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!Active()) return;
  if (music_) Mix_VolumeMusic(MixVolumeFromLinear(volume_));
  else Mix_Volume(kStreamChannel, MixVolumeFromLinear(volume_));
}

struct MovieSound::Feed {
  mutable std::mutex mutex;
  std::deque<int16_t> samples;
  std::vector<uint8_t> silence;
};

std::unique_ptr<MovieSound> MovieSound::Open() {
  if (!g_open) return nullptr;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The mixer must output native signed 16-bit, the format MovieSound::Mix writes as int16_t.
  if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS || channels < 1) return nullptr;
  std::unique_ptr<MovieSound> s(new MovieSound());
  s->feed_ = std::make_unique<Feed>();
  s->rate_ = rate;
  s->channels_ = channels;
  // The channel plays silence for ever; the mixing step puts the movie's
  // samples in its place.
  s->feed_->silence.assign(static_cast<size_t>(channels) * 2 * 1024, 0);
  s->silence_ = Mix_QuickLoad_RAW(s->feed_->silence.data(), static_cast<Uint32>(s->feed_->silence.size()));
  if (!s->silence_) return nullptr;
  // Called with -1 it returns the current count, so the new channel's index is that count, e.g. 9
  // channels give channel 9.
  const int count = Mix_AllocateChannels(-1);
  if (Mix_AllocateChannels(count + 1) != count + 1) {
    Mix_FreeChunk(s->silence_);
    return nullptr;
  }
  s->channel_ = count;
  Mix_Volume(s->channel_, MIX_MAX_VOLUME);
  if (!Mix_RegisterEffect(s->channel_, &MovieSound::Mix, nullptr, s.get()) ||
      Mix_PlayChannel(s->channel_, s->silence_, -1) != s->channel_) {
    Mix_UnregisterAllEffects(s->channel_);
    Mix_FreeChunk(s->silence_);
    // Shrinks the mixer back to drop the channel added above.
    Mix_AllocateChannels(count);
    return nullptr;
  }
  return s;
}

MovieSound::~MovieSound() {
  if (channel_ >= 0 && g_open) {
    Mix_HaltChannel(channel_);
    Mix_UnregisterAllEffects(channel_);
    // Shrinks only while its channel is still the last, so channels added afterwards are not cut
    // off.
    if (Mix_AllocateChannels(-1) == channel_ + 1) Mix_AllocateChannels(channel_);
  }
  if (silence_) Mix_FreeChunk(silence_);
}

// Runs on the audio thread: with 4096 bytes asked and 500 samples queued it copies 500 and zeroes
// the other 1548, so running short sounds as silence.
void MovieSound::Mix(int, void* stream, int bytes, void* self) {
  Feed& f = *static_cast<MovieSound*>(self)->feed_;
  int16_t* out = static_cast<int16_t*>(stream);
  const size_t want = static_cast<size_t>(bytes) / sizeof(int16_t);
  std::lock_guard<std::mutex> g(f.mutex);
  const size_t have = std::min(want, f.samples.size());
  std::copy_n(f.samples.begin(), have, out);
  f.samples.erase(f.samples.begin(), f.samples.begin() + static_cast<std::ptrdiff_t>(have));
  std::memset(out + have, 0, (want - have) * sizeof(int16_t));
}

void MovieSound::Queue(const int16_t* samples, size_t count) {
  std::lock_guard<std::mutex> g(feed_->mutex);
  // The count is in samples, not frames, so stereo takes two per frame.
  feed_->samples.insert(feed_->samples.end(), samples, samples + count);
}

void MovieSound::Clear() {
  std::lock_guard<std::mutex> g(feed_->mutex);
  feed_->samples.clear();
}

size_t MovieSound::Pending() const {
  std::lock_guard<std::mutex> g(feed_->mutex);
  return feed_->samples.size();
}

}  // namespace audio
