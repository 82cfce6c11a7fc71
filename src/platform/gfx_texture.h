// A texture: 32-bit ARGB pixels and a renderer copy made at first draw. A
// picture read from a file lets its pixels go once the renderer holds them,
// keeping only which pixels have some alpha, and reads the file again when
// the renderer loses its copy or the pixels are wanted; any other texture
// keeps its pixels in memory (so it survives a lost device).
// Decoding and locking may happen on any thread; only the upload, which the
// drawing code does, touches SDL, and it runs on the main thread. Nothing
// here ever waits for the main thread.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Device;
struct RenderOwner;

namespace gfx {

// Storage of large pictures in 2 MB pages: a map sheet then costs a handful
// of page faults instead of thousands.
void* AllocatePixels(size_t bytes);
void FreePixels(void* p, size_t bytes) noexcept;

// Pixel storage. Sizing it leaves the pixels unset, since a decoder writes
// every one of them anyway; assign a value to have them filled. Not a
// vector: an unoptimised build would make and destroy each pixel by a call
// of its own, a million calls a picture.
class PixelBuffer {
public:
  PixelBuffer() = default;
  PixelBuffer(size_t n, uint32_t value) { assign(n, value); }
  PixelBuffer(PixelBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  PixelBuffer& operator=(PixelBuffer&& other) noexcept {
    PixelBuffer(std::move(other)).swap(*this);
    return *this;
  }
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  ~PixelBuffer() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t* data() { return data_; }
  const uint32_t* data() const { return data_; }
  uint32_t& operator[](size_t i) { return data_[i]; }
  uint32_t operator[](size_t i) const { return data_[i]; }

  void clear() noexcept {
    if (data_) FreePixels(data_, size_ * sizeof(uint32_t));
    data_ = nullptr;
    size_ = 0;
  }
  // `n` pixels, none of them set.
  void resize(size_t n) {
    if (n == size_) return;
    clear();
    if (n == 0) return;
    data_ = static_cast<uint32_t*>(AllocatePixels(n * sizeof(uint32_t)));
    size_ = n;
  }
  void assign(size_t n, uint32_t value);
  void swap(PixelBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }

private:
  uint32_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace gfx

class Texture {
public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // A PNG file at the image's own size; null when it cannot be read or
  // decoded (`error` then says why).
  static std::unique_ptr<Texture> FromPngFile(std::string_view path, std::string* error = nullptr);
  static std::unique_ptr<Texture> FromPngBytes(const std::string& bytes, std::string* error = nullptr);
  // Transparent black pixels; null for a size that is not positive or too large.
  static std::unique_ptr<Texture> CreateBlank(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Direct access to the ARGB pixels (pitch in bytes). The pixels show at
  // the next draw after Unlock; a texture once locked keeps its pixels.
  bool Lock(uint32_t** pixels, int* pitch);
  void Unlock();
  // A copy of one pixel, for tests.
  uint32_t PixelAt(int x, int y) const;
  // The smallest part of `src` that holds every pixel with some alpha (empty
  // when there is none), remembered per rectangle until the pixels change.
  SDL_Rect ContentBounds(const SDL_Rect& src);
  // Never repeats in a run: tells a texture from one made later at the same address.
  uint64_t Serial() const { return serial_; }
  // Counts the changes of the pixels through Lock and Unlock.
  uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
  // Whether our own copy of the pixels is in memory now.
  bool HoldsPixels() const;
  // The bytes the pixels of all textures alive take in memory now.
  static size_t PixelBytesHeld();

  // Makes the renderer copy when missing or stale; main thread only.
  SDL_Texture* Bind(Device& device);
  // Nothing to do: the pixels stay in memory and upload at the next draw.
  void PreLoad() {}
  // The renderer lost what was uploaded (a render-target reset): every
  // texture uploads its pixels again at its next draw.
  static void ReuploadAll();
  // How many times that happened: what the renderer held before a change is gone.
  static uint64_t UploadEpoch();

private:
  Texture(int w, int h);
  void DropRendererCopy();
  // Under lock_: the pixels back from the file (transparent when it cannot
  // be read any more); and the pixels let go, keeping their alpha mask.
  void RestorePixels();
  void LetPixelsGo();

  int width_, height_;
  mutable std::mutex lock_;
  gfx::PixelBuffer pixels_;
  std::atomic<bool> dirty_{true};  // pixels changed since the upload
  std::atomic<uint64_t> generation_{0};
  uint64_t uploadEpoch_ = 0;  // the ReuploadAll count at the last upload
  bool locked_ = false;
  SDL_Texture* sdl_ = nullptr;
  std::weak_ptr<RenderOwner> owner_;
  uint64_t ownerSerial_ = 0;  // the serial of owner_, read without locking it
  const uint64_t serial_;
  std::unordered_map<uint64_t, SDL_Rect> bounds_;  // ContentBounds by rectangle; under lock_
  std::string file_;              // where the pixels can be read again; empty: nowhere
  bool keepPixels_ = false;       // locked once: what it holds is its own
  bool pixelsGone_ = false;       // under lock_
  std::vector<uint64_t> alpha_;   // one bit per pixel with some alpha, while the pixels are gone
};

namespace gfx {
// PNG through libpng: ARGB pixels in, ARGB pixels out.
bool DecodePng(const std::string& bytes, int* w, int* h, std::vector<uint32_t>* argb, std::string* error);
bool DecodePng(const std::string& bytes, int* w, int* h, PixelBuffer* argb, std::string* error);

// Decoding ahead: the pictures a load is about to ask for are read and
// decoded on a few threads at once while the caller goes on, and
// Texture::FromPngFile takes a picture decoded ahead rather than decoding it
// again. Paths are named as FromPngFile is given them.
void PrefetchPngFiles(const std::vector<std::string>& paths);
// Forgets the pictures decoded ahead and not taken, after waiting for those
// still being decoded.
void DropPngPrefetches();
bool WritePng(const std::string& path, int w, int h, const uint32_t* argb, int pitchBytes);
}  // namespace gfx
