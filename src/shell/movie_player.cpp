/*
 * Wraps one movie decoder with open, play, stop and polling, and plays a movie to its end in a
 * blocking loop. Open must succeed before Play does anything. IsPlaying both presents the frame
 * that is due and reports whether the movie is still running.
 */
#include "shell/movie_player.h"

#include <algorithm>
#include <cstdio>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/sdl_framework.h"
#include "platform/movie.h"
#include "platform/sys.h"
#include "platform/win32_codes.h"
#include "shell/console_log.h"

cMoviePlayer::cMoviePlayer() = default;
cMoviePlayer::~cMoviePlayer() = default;

// The old decoder is dropped first, so a failed open leaves no movie. Any failure clears ok_,
// which makes Play, Stop and IsPlaying no-ops until a later open succeeds.
bool cMoviePlayer::Open(const std::wstring& fileName) {
  running_ = false;
  decoder_.reset();
  std::FILE* f = files::Open(fileName, "rb");
  if (!f) {
    ok_ = false;
    LogF(L"-----Could not open video file: %ls", fileName);
    return false;
  }
  std::fclose(f);
  auto decoder = std::make_unique<movie::Decoder>();
  if (!decoder->Open(files::ResolvePath(fileName))) {
    ok_ = false;
    LogF(L"-----Could not open video file: %ls", fileName);
    return false;
  }
  decoder->SetVolumeMillibels(millibels_);
  decoder_ = std::move(decoder);
  ok_ = true;
  return true;
}

void cMoviePlayer::Play() {
  if (!ok_ || !decoder_ || running_) return;
  if (!decoder_->Start()) {
    ok_ = false;
    LogLine(L"-----Error when trying to play video");
    return;
  }
  running_ = true;
}

void cMoviePlayer::Stop() {
  if (!ok_ || !decoder_) return;
  decoder_->Stop();
  running_ = false;
}

bool cMoviePlayer::IsPlaying() {
  if (!ok_ || !decoder_ || !running_) return false;
  Device* device = fw::GetDevice();
  if (!decoder_->Present(device ? device->Renderer() : nullptr)) running_ = false;
  return running_;
}

void cMoviePlayer::SetVolume(int volume) {
  // Maps 0..100 linearly onto -10000..0 hundredths of a decibel, so 50 gives 5000 - 10000 = -5000.
  // The value is kept so that a decoder opened later gets it too.
  millibels_ = std::clamp(volume, 0, 100) * 100 - 10000;
  if (decoder_) decoder_->SetVolumeMillibels(millibels_);
}

int cMoviePlayer::FramesShown() const { return decoder_ ? decoder_->FramesShown() : 0; }

bool MovieSkipRequested() { return sys::IsKeyDown(VK_ESCAPE) || sys::IsKeyDown(VK_LBUTTON); }

void PlayMovieToEnd(cMoviePlayer& player, const std::function<bool()>& skip, const char* traceFile,
                    int traceLine) {
  // A close request (a signal, the window's close button) ends the movie at
  // once, so the main loop can carry it out.
  if (fw::IsCloseRequested()) return;
  player.Play();
  do {
    TracedSleep(5, traceFile, traceLine);
    if (fw::IsCloseRequested() || (skip && skip())) player.Stop();
  } while (player.IsPlaying());
}
