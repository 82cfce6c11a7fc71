/*
 * Plays a movie file. Open picks the best picture stream, which is required, and an audio stream,
 * which is optional, and opens decoders for them. Start opens the mixer sound and launches a
 * thread running Run. That thread reads and decodes packets, scales each picture to fixed-size YUV
 * 4:2:0 planes, converts sound to the mixer's 16-bit format, and queues both under `mutex`. The
 * main thread calls Present each frame to show the latest due picture and hand pending sound to
 * the mixer. The picture queue is bounded: the thread waits on `room` until Present pops a picture
 * or `stop` is set.
 */
#include "platform/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/sys.h"

namespace movie {
namespace {

// TakePicture blocks at this many queued pictures, which bounds memory and keeps the decoder at
// most eight pictures ahead.
constexpr size_t kMaxQueuedPictures = 8;
// A file's frame rate and time stamps are its own word: no picture is held
// longer than this, nor shown later than this after the one before it.
constexpr double kMaxFrameHold = 1.0;
// Lower bound for a frame duration derived from the file's rate, 1 ms.
constexpr double kMinFrameDuration = 1.0 / 1000.0;

// One frame as three tightly packed planes, Y then U then V, each pitch exactly its row width. The
// pts is in seconds from the stream's start.
struct Picture {
  double pts = 0;
  std::vector<uint8_t> planes[3];
  int pitch[3] = {0, 0, 0};
};

}  // namespace

struct Decoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  // Used to stamp pictures that have no time stamp and to keep the last picture up. It stays at 25
  // fps until Open reads the file's rate.
  double frameDuration = 1.0 / 25.0;
  int width = 0, height = 0;  // of the pictures handed out, fixed at open
  double lastQueuedPts = -1;  // decoding thread only

  std::thread thread;
  std::mutex mutex;
  std::condition_variable room;
  std::deque<Picture> pictures;
  // Converted, gain-applied samples, interleaved in the mixer's channel count; Present takes them
  // all at once.
  std::vector<int16_t> pendingSound;
  // Set by Run under the mutex whenever it exits, whether at end of file, on a read error or when
  // stopped.
  bool endOfFile = false;
  // Checked by the decoding thread in its loops and in the wait on `room`; set by StopThread.
  std::atomic<bool> stop{false};
  // Read once per decoded sound frame, so a new volume applies to sound decoded after the change.
  std::atomic<int> millibels{0};

  bool started = false;
  bool finished = false;
  double startTime = 0;
  // `startTime` is meaningful only once this is set, at the first picture Present sees.
  bool clockRunning = false;
  double lastShownPts = -1;
  int framesShown = 0;
  long long soundFramesQueued = 0;
  std::unique_ptr<audio::MovieSound> sound;
  SDL_Texture* texture = nullptr;
  // The texture belongs to the renderer it was made with; Upload remakes it when a different
  // renderer is passed.
  SDL_Renderer* textureOwner = nullptr;

  ~Impl() { Close(); }

  // Joins the thread first, so nothing decodes while the contexts are freed. It then resets every
  // field as at construction except `stop`, which stays set until Start clears it.
  void Close() {
    StopThread();
    sound.reset();
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    sws_freeContext(sws);
    sws = nullptr;
    swr_free(&swr);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    videoIndex = audioIndex = -1;
    width = height = 0;
    pictures.clear();
    pendingSound.clear();
    endOfFile = false;
    started = finished = clockRunning = false;
    lastShownPts = -1;
    lastQueuedPts = -1;
    frameDuration = 1.0 / 25.0;
    framesShown = 0;
    soundFramesQueued = 0;
  }

  void StopThread() {
    stop.store(true);
    // Wakes a thread blocked in TakePicture's wait, so the join cannot hang on a full queue.
    room.notify_all();
    if (thread.joinable()) thread.join();
  }

  // Returns null when there is no decoder or the parameters or open fail, freeing any half-made
  // context.
  static AVCodecContext* OpenCodec(AVStream* st) {
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
      avcodec_free_context(&c);
      return nullptr;
    }
    return c;
  }

  // The best-effort time stamp minus the stream's start, in seconds; -1 when there is none.
  // Example: ts 3600, start 0 and time base 1/90000 give 0.04 s.
  double PtsSeconds(const AVFrame* f, int index) const {
    int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return -1;
    AVStream* st = format->streams[index];
    int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    return (ts - start) * av_q2d(st->time_base);
  }

  void TakePicture(const AVFrame* f) {
    Picture p;
    p.pts = PtsSeconds(f, videoIndex);
    // The output size is fixed at open, so pictures that change size mid-file are scaled to it and
    // the texture stays valid.
    int w = width, h = height;
    sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return;
    uint8_t* dst[4] = {};
    // The chroma planes are half size, rounded up: a width of 641 gives chroma rows of 321.
    int pitch[4] = {w, (w + 1) / 2, (w + 1) / 2, 0};
    int rows[3] = {h, (h + 1) / 2, (h + 1) / 2};
    for (int i = 0; i < 3; ++i) {
      p.planes[i].resize(static_cast<size_t>(pitch[i]) * rows[i]);
      p.pitch[i] = pitch[i];
      dst[i] = p.planes[i].data();
    }
    // Scaling happens before the lock is taken, so Present is never held up by the conversion.
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, pitch);
    std::unique_lock<std::mutex> lock(mutex);
    room.wait(lock, [&] { return stop.load() || pictures.size() < kMaxQueuedPictures; });
    // A stopped thread drops the picture instead of queuing it.
    if (stop.load()) return;
    // `!(pts >= 0)` also catches NaN. A picture with no usable time is placed at 0 if it is the
    // first, otherwise one frame after the last.
    if (!(p.pts >= 0)) p.pts = lastQueuedPts < 0 ? 0 : lastQueuedPts + frameDuration;
    // Caps the gap between pictures: with the last one at 2.0 s, a picture stamped 10.0 s becomes
    // 3.0 s.
    if (lastQueuedPts >= 0 && p.pts > lastQueuedPts + kMaxFrameHold) p.pts = lastQueuedPts + kMaxFrameHold;
    if (lastQueuedPts < 0 && p.pts > kMaxFrameHold) p.pts = kMaxFrameHold;
    lastQueuedPts = p.pts;
    pictures.push_back(std::move(p));
  }

  // Does nothing without a resampler, which OpenSound leaves null when there is no mixer sound.
  // Gain is 10^(mb/2000) with mb clamped to [-10000, 0]: -2000 gives 0.1 and -10000 gives 1e-5.
  // Since the gain never exceeds 1, each product stays within int16.
  void TakeSound(const AVFrame* f) {
    if (!swr) return;
    int outCount = swr_get_out_samples(swr, f->nb_samples);
    if (outCount <= 0) return;
    const int channels = sound->Channels();
    std::vector<int16_t> buf(static_cast<size_t>(outCount) * channels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(buf.data())};
    int got = swr_convert(swr, out, outCount, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    // The resampler may buffer input, so `got` can be less than `outCount`; the buffer is cut to
    // what was produced.
    if (got <= 0) return;
    buf.resize(static_cast<size_t>(got) * channels);
    double gain = std::pow(10.0, std::clamp(millibels.load(), -10000, 0) / 2000.0);
    for (int16_t& s : buf) s = static_cast<int16_t>(std::lround(s * gain));
    std::lock_guard<std::mutex> lock(mutex);
    pendingSound.insert(pendingSound.end(), buf.begin(), buf.end());
  }

  // Pulls every frame the decoder has ready. EAGAIN, end of stream and errors all end the loop
  // alike, and a set `stop` ends it early.
  void Drain(AVCodecContext* c, AVFrame* f, bool isVideo) {
    while (!stop.load() && avcodec_receive_frame(c, f) == 0) {
      if (isVideo) TakePicture(f);
      else TakeSound(f);
      av_frame_unref(f);
    }
  }

  // Sends each packet to its stream's decoder and drains it; packets a decoder refuses are
  // skipped, and other streams are ignored. When reading ends, the decoders are flushed unless the
  // thread is stopping. `endOfFile` is set on every exit, so Present can finish.
  void Run() {
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    while (pkt && f && !stop.load()) {
      if (av_read_frame(format, pkt) < 0) break;
      if (pkt->stream_index == videoIndex) {
        if (avcodec_send_packet(video, pkt) >= 0) Drain(video, f, true);
      } else if (audio && pkt->stream_index == audioIndex) {
        if (avcodec_send_packet(audio, pkt) >= 0) Drain(audio, f, false);
      }
      av_packet_unref(pkt);
    }
    if (!stop.load() && f) {
      // A null packet puts the decoder into draining mode, so Drain gets the frames it still
      // holds.
      avcodec_send_packet(video, nullptr);
      Drain(video, f, true);
      if (audio) {
        avcodec_send_packet(audio, nullptr);
        Drain(audio, f, false);
      }
    }
    av_frame_free(&f);
    av_packet_free(&pkt);
    std::lock_guard<std::mutex> lock(mutex);
    endOfFile = true;
  }

  // The sound goes through the game's mixer; without a device the movie is silent.
  void OpenSound() {
    // The resampler converts the file's layout, format and rate into the mixer's channel count and
    // rate as interleaved S16. If that setup fails, the mixer sound is dropped too, so TakeSound
    // and Present skip sound.
    if (!audio) return;
    sound = audio::MovieSound::Open();
    if (!sound) return;
    AVChannelLayout out;
    av_channel_layout_default(&out, sound->Channels());
    if (swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, sound->Rate(), &audio->ch_layout, audio->sample_fmt,
                            audio->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
      swr_free(&swr);
      sound.reset();
    }
    // Released after the resampler has been configured with it.
    av_channel_layout_uninit(&out);
  }

  // Makes the texture on first use, or when the renderer changes, as IYUV at the decoder size.
  // Each picture clears the target to black, is stretched over all of it and presented. With no
  // renderer the picture is used up but not shown.
  void Upload(const Picture& p, SDL_Renderer* r) {
    if (!r) return;
    if (texture && textureOwner != r) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
    }
    if (!texture) {
      texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, width, height);
      textureOwner = r;
      if (!texture) return;
    }
    SDL_UpdateYUVTexture(texture, nullptr, p.planes[0].data(), p.pitch[0], p.planes[1].data(), p.pitch[1],
                         p.planes[2].data(), p.pitch[2]);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, texture, nullptr, nullptr);
    SDL_RenderPresent(r);
  }
};

Decoder::Decoder() : impl_(std::make_unique<Impl>()) {}
Decoder::~Decoder() = default;

bool Decoder::Open(const std::string& path) {
  Impl& d = *impl_;
  // Close first, so one Decoder can open file after file.
  d.Close();
  // A broken file is reported by the caller's own line, not by the library on stderr.
  av_log_set_level(AV_LOG_FATAL);
  if (avformat_open_input(&d.format, path.c_str(), nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(d.format, nullptr) < 0) return false;
  d.videoIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d.videoIndex < 0) return false;
  d.video = Impl::OpenCodec(d.format->streams[d.videoIndex]);
  // A picture stream with no positive size is treated as undecodable.
  if (!d.video || d.video->width <= 0 || d.video->height <= 0) return false;
  d.width = d.video->width;
  d.height = d.video->height;
  AVRational rate = av_guess_frame_rate(d.format, d.format->streams[d.videoIndex], nullptr);
  if (rate.num > 0 && rate.den > 0) {
    // One over the rate, clamped to [1 ms, 1 s]: 30000/1001 gives about 0.0334 s, and a rate of
    // 0.5 gives 1 s.
    d.frameDuration = std::clamp(av_q2d(av_inv_q(rate)), kMinFrameDuration, kMaxFrameHold);
  }
  // Passing videoIndex as the related stream prefers the audio that goes with the chosen pictures.
  // A missing or undecodable audio stream only leaves `audio` null.
  d.audioIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.videoIndex, nullptr, 0);
  if (d.audioIndex >= 0) d.audio = Impl::OpenCodec(d.format->streams[d.audioIndex]);
  return true;
}

int Decoder::Width() const { return impl_->width; }
int Decoder::Height() const { return impl_->height; }
bool Decoder::HasAudio() const { return impl_->audio != nullptr; }
int Decoder::FramesShown() const { return impl_->framesShown; }
long long Decoder::SoundFramesQueued() const { return impl_->soundFramesQueued; }

bool Decoder::Start() {
  Impl& d = *impl_;
  // Fails when nothing is open or the movie was already started; a played or stopped movie needs
  // Open again, since only Close clears `started`.
  if (!d.video || d.started) return false;
  // Sound is opened before the thread exists, so TakeSound sees the resampler from the first frame
  // on.
  d.OpenSound();
  // Close leaves `stop` set, so it must be cleared here before Run would loop.
  d.stop.store(false);
  try {
    d.thread = std::thread([&d] { d.Run(); });
  } catch (...) {
    return false;
  }
  d.started = true;
  return true;
}

void Decoder::Stop() {
  Impl& d = *impl_;
  d.StopThread();
  // Clears the movie's mixer sound as well, and marks the movie finished so Present returns false
  // from then on.
  if (d.sound) d.sound->Clear();
  d.finished = true;
}

bool Decoder::Present(SDL_Renderer* renderer) {
  Impl& d = *impl_;
  if (!d.started || d.finished) return false;
  // Holds the picture to show in this call, if any; several due pictures collapse into the last
  // one.
  Picture due;
  bool have = false;
  bool ended = false;
  std::vector<int16_t> sound;
  double now;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    // The clock starts with the first picture, so the opening is not lost
    // while the decoder warms up.
    if (!d.clockRunning && !d.pictures.empty()) {
      d.clockRunning = true;
      d.startTime = sys::Seconds() - std::max(0.0, d.pictures.front().pts);
    }
    now = d.clockRunning ? sys::Seconds() - d.startTime : -1;
    // Pops every due picture, keeping only the last, so a late main thread skips pictures instead
    // of falling behind. Example: now 0.10 with pts 0.04, 0.08 and 0.12 queued shows 0.08, and
    // 0.12 waits.
    while (!d.pictures.empty() && d.pictures.front().pts <= now) {
      due = std::move(d.pictures.front());
      d.pictures.pop_front();
      have = true;
    }
    // All pending sound is taken, due or not; the mixer's own queue paces it.
    sound.swap(d.pendingSound);
    ended = d.endOfFile && d.pictures.empty();
  }
  // Notified outside the lock, so the woken thread can take the mutex at once.
  if (have) d.room.notify_all();
  if (d.sound && !sound.empty()) {
    d.sound->Queue(sound.data(), sound.size());
    // Samples divided by channels gives sample frames: 2048 stereo samples are 1024 frames.
    d.soundFramesQueued += static_cast<long long>(sound.size() / d.sound->Channels());
  }
  if (have) {
    d.Upload(due, renderer);
    d.lastShownPts = due.pts;
    ++d.framesShown;
  }
  // The last picture stays up for its own duration.
  if (ended && (!d.clockRunning || now >= d.lastShownPts + d.frameDuration)) {
    // Reached at once when the clock never started because the file gave no picture. Otherwise it
    // is reached when the last picture's time is up: shown at 9.96 s at 25 fps, the movie ends at
    // 10.00 s.
    d.finished = true;
    d.StopThread();
    return false;
  }
  return true;
}

// Atomic because the decoding thread reads it while converting sound.
void Decoder::SetVolumeMillibels(int mb) { impl_->millibels.store(mb); }

}  // namespace movie
