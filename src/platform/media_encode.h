// Writing sound and movie files: used by the tools that make the demo data
// and by tests that need a small file of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace media {

// A mono 16-bit PCM WAV.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);

// Mono samples as Ogg Vorbis.
bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int rate);

// Fills one picture: `rgb` holds width x height pixels of 3 bytes, rows top down.
using FrameFn = std::function<void(int frame, uint8_t* rgb)>;

// An AVI with MPEG-4 pictures and, when `samples` is not empty, PCM sound.
bool WriteMovie(const std::string& path, int width, int height, int fps, int frames, const FrameFn& draw,
                const std::vector<int16_t>& samples, int rate);

}  // namespace media
