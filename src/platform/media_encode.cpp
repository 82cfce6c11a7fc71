/*
 * Writes mono 16-bit samples out as a WAV, as Ogg Vorbis, or as a movie with MPEG-4 pictures and
 * optional PCM sound. WriteWav builds the whole file in memory with little-endian helpers and
 * writes it in one call. The other two go through Writer, a wrapper over the FFmpeg muxer whose
 * calls must come in order: Begin, then AddVideo and/or AddAudio, then Open to write the header,
 * then Send or WriteSound, then Finish for the trailer. Writer's destructor releases whatever was
 * set up, however far the sequence got. WriteMovie encodes and flushes every picture before any
 * sound is written.
 */
#include "platform/media_encode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>

namespace media {
namespace {

// Low byte first, as RIFF fields are little-endian: 0x1234 is stored as 0x34, 0x12.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
// Low half first, so the value 0x00010010 is stored as the bytes 10 00 01 00.
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

// One output file with a picture stream and/or a sound stream.
struct Writer {
  // Owns the muxer context; its output I/O is closed in the destructor only if Open opened one.
  AVFormatContext* fmt = nullptr;
  AVCodecContext* vc = nullptr;
  AVCodecContext* ac = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVPacket* pkt = nullptr;
  // Finish writes a trailer only after Open has written the header.
  bool headerWritten = false;

  ~Writer() {
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    av_packet_free(&pkt);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  bool Begin(const std::string& path) {
    // With no format named, FFmpeg picks the container from the path's extension, and this fails
    // when none matches.
    if (avformat_alloc_output_context2(&fmt, nullptr, nullptr, path.c_str()) < 0 || !fmt) return false;
    pkt = av_packet_alloc();
    return pkt != nullptr;
  }

  // Sets up MPEG-4 4:2:0 video with one key frame a second (gop_size = fps) at 2 Mbit/s. The time
  // base of 1/fps means a frame's pts is simply its index, which WriteMovie relies on.
  bool AddVideo(int w, int h, int fps) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return false;
    vs = avformat_new_stream(fmt, nullptr);
    vc = avcodec_alloc_context3(codec);
    if (!vs || !vc) return false;
    vc->width = w;
    vc->height = h;
    vc->time_base = AVRational{1, fps};
    vc->framerate = AVRational{fps, 1};
    vc->pix_fmt = AV_PIX_FMT_YUV420P;
    vc->gop_size = fps;
    vc->bit_rate = 2000000;
    // Containers that keep codec headers globally need this flag set before avcodec_open2.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(vc, codec, nullptr) < 0) return false;
    // The muxer may still change the stream time base when the header is written, which is why
    // Send rescales each packet.
    vs->time_base = vc->time_base;
    return avcodec_parameters_from_context(vs->codecpar, vc) >= 0;
  }

  // Tries the named encoder first, then any encoder for `id`. The sample format is the encoder's
  // first listed one, or S16 when it lists none; WriteSound converts the input to it.
  bool AddAudio(AVCodecID id, int rate, const char* encoderName) {
    const AVCodec* codec = encoderName ? avcodec_find_encoder_by_name(encoderName) : nullptr;
    if (!codec) codec = avcodec_find_encoder(id);
    if (!codec) return false;
    as = avformat_new_stream(fmt, nullptr);
    ac = avcodec_alloc_context3(codec);
    if (!as || !ac) return false;
    ac->sample_rate = rate;
    ac->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    ac->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    if (id == AV_CODEC_ID_VORBIS) {
      // Quality-based rate: a fixed rate may lie outside what the encoder allows for mono.
      ac->flags |= AV_CODEC_FLAG_QSCALE;
      ac->global_quality = 4 * FF_QP2LAMBDA;
    }
    ac->time_base = AVRational{1, rate};
    // Lets an encoder marked experimental open.
    ac->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) ac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ac, codec, nullptr) < 0) return false;
    as->time_base = ac->time_base;
    return avcodec_parameters_from_context(as->codecpar, ac) >= 0;
  }

  bool Open(const std::string& path) {
    // Formats flagged AVFMT_NOFILE do their own I/O, so no file is opened for them. After the
    // header is written, the stream time bases are final.
    if (!(fmt->oformat->flags & AVFMT_NOFILE) && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(fmt, nullptr) < 0) return false;
    headerWritten = true;
    return true;
  }

  // Feeds one frame, or nullptr to flush, then pulls every ready packet. EAGAIN (the encoder needs
  // more input) and EOF (the flush is done) both count as success; each packet is moved from the
  // codec time base to the stream time base before the interleaved write.
  bool Send(AVCodecContext* c, AVStream* st, AVFrame* frame) {
    if (avcodec_send_frame(c, frame) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(c, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      av_packet_rescale_ts(pkt, c->time_base, st->time_base);
      pkt->stream_index = st->index;
      if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
    }
  }

  // Converts the samples in chunks of frame_size, or 1024 when the encoder accepts any size, and
  // stamps pts in samples. Example: 2500 samples with frame_size 1024 give frames of 1024, 1024
  // and 452 padded to 1024, at pts 0, 1024 and 2048. With a variable size the last frame stays
  // 452.
  bool WriteSound(const std::vector<int16_t>& samples) {
    SwrContext* swr = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // Input and output rates match, so the resampler only changes the sample format.
    if (swr_alloc_set_opts2(&swr, &ac->ch_layout, ac->sample_fmt, ac->sample_rate, &mono, AV_SAMPLE_FMT_S16,
                            ac->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
      swr_free(&swr);
      return false;
    }
    int chunk = ac->frame_size > 0 ? ac->frame_size : 1024;
    AVFrame* f = av_frame_alloc();
    bool ok = f != nullptr;
    int64_t pts = 0;
    for (size_t at = 0; ok && at < samples.size(); at += chunk) {
      int n = static_cast<int>(std::min<size_t>(chunk, samples.size() - at));
      // Fixed-size encoders want whole frames: pad the last one with silence.
      int frameSamples = ac->frame_size > 0 ? chunk : n;
      std::vector<int16_t> part(samples.begin() + at, samples.begin() + at + n);
      part.resize(frameSamples, 0);
      // The frame is reused, so its old buffer is dropped before one is allocated for the new
      // sample count.
      av_frame_unref(f);
      f->nb_samples = frameSamples;
      f->format = ac->sample_fmt;
      f->sample_rate = ac->sample_rate;
      av_channel_layout_copy(&f->ch_layout, &ac->ch_layout);
      if (av_frame_get_buffer(f, 0) < 0) { ok = false; break; }
      const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(part.data())};
      if (swr_convert(swr, f->data, frameSamples, in, frameSamples) < 0) { ok = false; break; }
      f->pts = pts;
      pts += frameSamples;
      ok = Send(ac, as, f);
    }
    av_frame_free(&f);
    swr_free(&swr);
    // The encoder is flushed only if every chunk succeeded. Empty input sends just the flush.
    return ok && Send(ac, as, nullptr);
  }

  bool Finish() { return headerWritten && av_write_trailer(fmt) >= 0; }
};

}  // namespace

// Builds a 44-byte header followed by the data: the RIFF size is 36 plus the data bytes, then a
// 16-byte fmt chunk with PCM tag 1, one channel, the rate, a byte rate of rate*2, block align 2
// and 16 bits. Example: 1000 samples give 2000 data bytes and a RIFF size of 2036.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  std::string s = "RIFF";
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  Put32(s, 36 + data);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, static_cast<uint32_t>(rate));
  Put32(s, static_cast<uint32_t>(rate * 2));
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, data);
  // Each sample is stored as its two's-complement bits, low byte first.
  for (int16_t v : samples) Put16(s, static_cast<uint16_t>(v));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
  // fclose can fail while flushing buffered bytes, so its result counts as well as fwrite's.
  return std::fclose(f) == 0 && ok;
}

bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  Writer w;
  if (!w.Begin(path) || !w.AddAudio(AV_CODEC_ID_VORBIS, rate, "libvorbis") || !w.Open(path)) return false;
  return w.WriteSound(samples) && w.Finish();
}

bool WriteMovie(const std::string& path, int width, int height, int fps, int frames, const FrameFn& draw,
                const std::vector<int16_t>& samples, int rate) {
  Writer w;
  if (!w.Begin(path) || !w.AddVideo(width, height, fps)) return false;
  // A sound stream is added only when there are samples, so a silent movie has just the picture
  // stream.
  if (!samples.empty() && !w.AddAudio(AV_CODEC_ID_PCM_S16LE, rate, nullptr)) return false;
  if (!w.Open(path)) return false;

  // Same size in and out: this only converts the RGB24 that `draw` fills into the encoder's YUV
  // 4:2:0.
  SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
  AVFrame* f = av_frame_alloc();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  bool ok = sws && f;
  if (ok) {
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    ok = av_frame_get_buffer(f, 0) >= 0;
  }
  for (int i = 0; ok && i < frames; ++i) {
    // Cleared for every frame, so anything `draw` leaves untouched comes out black.
    std::fill(rgb.begin(), rgb.end(), 0);
    draw(i, rgb.data());
    // The encoder may still reference the last frame's buffers; this gives the frame buffers of
    // its own before they are overwritten.
    if (av_frame_make_writable(f) < 0) { ok = false; break; }
    const uint8_t* src[1] = {rgb.data()};
    int srcPitch[1] = {width * 3};
    sws_scale(sws, src, srcPitch, 0, height, f->data, f->linesize);
    // The frame index, which matches the 1/fps time base set in AddVideo.
    f->pts = i;
    ok = w.Send(w.vc, w.vs, f);
  }
  av_frame_free(&f);
  sws_freeContext(sws);
  // The video encoder is drained completely before the sound is encoded.
  ok = ok && w.Send(w.vc, w.vs, nullptr);
  if (ok && !samples.empty()) ok = w.WriteSound(samples);
  return ok && w.Finish();
}

}  // namespace media
