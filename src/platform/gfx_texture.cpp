#include "platform/gfx_texture.h"

#include <sys/mman.h>

#include <atomic>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include "platform/device.h"
#include "platform/files.h"

namespace gfx {

namespace {

// Deflate never expands better than about 1032 to 1 (a 258-byte match in
// two bits), so the file's size bounds the rows it can carry.
constexpr uint64_t kDeflateMaxRatio = 1032;

uint32_t BigEndian32(const std::string& b, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) | static_cast<uint8_t>(b[at + 3]);
}

// A lower bound of the bytes the decompressed rows take, from the header
// chunk that always comes first; 0 when the header is not there.
uint64_t PngRawBytes(const std::string& b) {
  if (b.size() < 29) return 0;
  const uint64_t width = BigEndian32(b, 16), height = BigEndian32(b, 20);
  const uint64_t depth = static_cast<uint8_t>(b[24]);
  uint64_t channels = 1;
  switch (static_cast<uint8_t>(b[25])) {
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: break;
  }
  return height * ((width * channels * depth + 7) / 8);
}

}  // namespace

// From this size on, pixels live in 2 MB pages.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeFrom = size_t{4} << 20;

void* AllocatePixels(size_t bytes) {
  if (bytes < kHugeFrom) return ::operator new(bytes);
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = ::operator new(rounded, std::align_val_t(kHugePage));
  // Only advice: without huge pages the memory works the same, more slowly.
  madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void FreePixels(void* p, size_t bytes) noexcept {
  if (bytes < kHugeFrom) {
    ::operator delete(p);
  } else {
    ::operator delete(p, std::align_val_t(kHugePage));
  }
}

void PixelBuffer::assign(size_t n, uint32_t value) {
  resize(n);
  if (value == 0) {
    if (n) std::memset(data_, 0, n * sizeof(uint32_t));
  } else {
    std::fill_n(data_, n, value);
  }
}

namespace {

// The pictures of our own data: 8-bit RGBA rows, not interlaced, with no
// gamma that the sRGB output would have to correct. Their bytes only change
// order on the way out, so libpng reads the rows straight into the pixels.
bool IsPlainRgba8(const std::string& b) {
  if (b.size() < 33 || b[24] != 8 || b[25] != 6 || b[28] != 0) return false;
  bool gamma = false, srgb = false;
  for (size_t at = 8; at + 8 <= b.size();) {
    const uint32_t length = BigEndian32(b, at);
    const std::string_view type(b.data() + at + 4, 4);
    if (type == "IDAT") break;
    if (type == "gAMA") gamma = true;
    if (type == "sRGB") srgb = true;
    if (type == "iCCP" || type == "cHRM") return false;
    at += 12 + static_cast<uint64_t>(length);
  }
  return srgb || !gamma;
}

struct sPngSource {
  const std::string* bytes;
  size_t at = 0;
  char message[128] = {};
};

void ReadFromSource(png_structp png, png_bytep out, size_t n) {
  auto* src = static_cast<sPngSource*>(png_get_io_ptr(png));
  if (n > src->bytes->size() - src->at) png_error(png, "unexpected end of the file");
  std::memcpy(out, src->bytes->data() + src->at, n);
  src->at += n;
}

[[noreturn]] void FailRead(png_structp png, png_const_charp message) {
  auto* src = static_cast<sPngSource*>(png_get_error_ptr(png));
  std::snprintf(src->message, sizeof src->message, "%s", message);
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Every C++ object is made before the jump point, so an error that jumps
// back leaves nothing half built.
template <typename Buffer>
bool DecodePlainRgba8(const std::string& bytes, uint32_t width, uint32_t height, Buffer* argb, std::string* error) {
  sPngSource src{&bytes};
  argb->clear();
  argb->resize(static_cast<size_t>(width) * height);
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(argb->data() + size_t{y} * width);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, &FailRead, &IgnoreWarning);
  if (!png) {
    if (error) *error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (error) *error = src.message[0] ? src.message : "out of memory";
    return false;
  }
  png_set_read_fn(png, &src, &ReadFromSource);
  // The chunks' own CRC still guards the data; the second checksum over the
  // same bytes costs a tenth of the decoding.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  png_set_bgr(png);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

template <typename Buffer>
bool DecodePngInto(const std::string& bytes, int* w, int* h, Buffer* argb, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
    if (error) *error = img.message;
    return false;
  }
  // Oversized headers would ask for absurd buffers; no picture of ours is near this.
  if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
    if (error) *error = "image size out of range";
    png_image_free(&img);
    return false;
  }
  // The pixel buffer is allocated before libpng finds out whether the data
  // is there, so a header must not promise more than the file can hold.
  if (PngRawBytes(bytes) > static_cast<uint64_t>(bytes.size()) * kDeflateMaxRatio + 4096) {
    if (error) *error = "image data too short for the size in its header";
    png_image_free(&img);
    return false;
  }
  // BGRA bytes are ARGB words on a little-endian machine.
  if (IsPlainRgba8(bytes)) {
    const uint32_t width = img.width, height = img.height;
    png_image_free(&img);
    if (!DecodePlainRgba8(bytes, width, height, argb, error)) return false;
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
  }
  img.format = PNG_FORMAT_BGRA;
  argb->clear();
  argb->resize(static_cast<size_t>(img.width) * img.height);
  if (!png_image_finish_read(&img, nullptr, argb->data(), 0, nullptr)) {
    if (error) *error = img.message;
    png_image_free(&img);
    return false;
  }
  *w = static_cast<int>(img.width);
  *h = static_cast<int>(img.height);
  return true;
}

struct sDecoded {
  bool ok = false;
  int width = 0, height = 0;
  PixelBuffer pixels;
  std::string error;
};

sDecoded DecodeFile(const std::string& path) {
  sDecoded d;
  std::string bytes;
  if (!files::ReadAll(path, bytes)) {
    d.error = "cannot read the file";
    return d;
  }
  d.ok = DecodePngInto(bytes, &d.width, &d.height, &d.pixels, &d.error);
  return d;
}

// The pictures decoded ahead, by resolved path, and the threads decoding them.
class PngPrefetches {
public:
  ~PngPrefetches() { Drop(); }

  void Start(const std::vector<std::string>& paths) {
    auto batch = std::make_shared<sBatch>();
    {
      std::lock_guard<std::mutex> g(lock_);
      for (const std::string& p : paths) {
        std::string key = files::ResolvePath(p);
        if (pending_.count(key)) continue;
        batch->paths.push_back(key);
        batch->results.emplace_back();
        pending_[key] = batch->results.back().get_future();
      }
    }
    if (batch->paths.empty()) return;
    // A few threads: the largest sheets dominate, and the caller keeps one core.
    const size_t threads = std::min<size_t>(batch->paths.size(), 4);
    std::lock_guard<std::mutex> g(lock_);
    for (size_t i = 0; i < threads; ++i) {
      threads_.emplace_back([batch] {
        for (size_t k; (k = batch->next.fetch_add(1)) < batch->paths.size();)
          batch->results[k].set_value(DecodeFile(batch->paths[k]));
      });
    }
  }

  // The decoded picture of `path`, waited for; false when none was started.
  bool Take(const std::string& path, sDecoded* out) {
    std::future<sDecoded> f;
    {
      std::lock_guard<std::mutex> g(lock_);
      auto it = pending_.find(files::ResolvePath(path));
      if (it == pending_.end()) return false;
      f = std::move(it->second);
      pending_.erase(it);
    }
    *out = f.get();
    return true;
  }

  void Drop() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> g(lock_);
      threads.swap(threads_);
      pending_.clear();
    }
    for (std::thread& t : threads) t.join();
  }

private:
  struct sBatch {
    std::vector<std::string> paths;
    std::deque<std::promise<sDecoded>> results;
    std::atomic<size_t> next{0};
  };
  std::mutex lock_;
  std::map<std::string, std::future<sDecoded>> pending_;
  std::vector<std::thread> threads_;
};

PngPrefetches& Prefetches() {
  static PngPrefetches prefetches;
  return prefetches;
}

}  // namespace

bool DecodePng(const std::string& bytes, int* w, int* h, std::vector<uint32_t>* argb, std::string* error) {
  return DecodePngInto(bytes, w, h, argb, error);
}

bool DecodePng(const std::string& bytes, int* w, int* h, PixelBuffer* argb, std::string* error) {
  return DecodePngInto(bytes, w, h, argb, error);
}

void PrefetchPngFiles(const std::vector<std::string>& paths) { Prefetches().Start(paths); }
void DropPngPrefetches() { Prefetches().Drop(); }

bool WritePng(const std::string& path, int w, int h, const uint32_t* argb, int pitchBytes) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_BGRA;
  return png_image_write_to_file(&img, path.c_str(), 0, argb, pitchBytes, nullptr) != 0;
}

}  // namespace gfx

namespace {
std::atomic<uint64_t> g_textureSerial{0};
std::atomic<size_t> g_pixelBytes{0};  // of the textures' own pixel copies

size_t BytesOf(const gfx::PixelBuffer& p) { return p.size() * sizeof(uint32_t); }

// Whether pixel `i` has some alpha, read from the pixels or, once they are
// gone, from the bits kept of them. Inlined even in an unoptimised build: it
// runs for every pixel scanned.
[[gnu::always_inline]] inline bool HasAlpha(const uint32_t* px, const uint64_t* bits, size_t i) {
  return px ? (px[i] >> 24) != 0 : ((bits[i / 64] >> (i % 64)) & 1) != 0;
}

// Read again later, perhaps from another working folder.
std::string FullPath(std::string_view path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(files::ResolvePath(path), ec);
  return ec ? std::string(path) : full.string();
}
}  // namespace

Texture::Texture(int w, int h)
    : width_(w), height_(h), pixels_(static_cast<size_t>(w) * h, 0), serial_(++g_textureSerial) {
  g_pixelBytes += BytesOf(pixels_);
}

size_t Texture::PixelBytesHeld() { return g_pixelBytes.load(); }

bool Texture::HoldsPixels() const {
  std::lock_guard<std::mutex> g(lock_);
  return !pixelsGone_;
}

void Texture::LetPixelsGo() {
  if (pixelsGone_ || file_.empty() || keepPixels_ || locked_) return;
  const size_t n = static_cast<size_t>(width_) * height_;
  alpha_.assign((n + 63) / 64, 0);
  const uint32_t* px = pixels_.data();
  uint64_t* bits = alpha_.data();
  for (size_t w = 0; w < alpha_.size(); ++w) {
    uint64_t word = 0;
    const size_t first = w * 64, end = std::min(n, first + 64);
    for (size_t i = first; i < end; ++i) word |= uint64_t{(px[i] >> 24) != 0} << (i - first);
    bits[w] = word;
  }
  g_pixelBytes -= BytesOf(pixels_);
  gfx::PixelBuffer().swap(pixels_);
  pixelsGone_ = true;
}

void Texture::RestorePixels() {
  if (!pixelsGone_) return;
  gfx::sDecoded d = gfx::DecodeFile(file_);
  if (d.ok && d.width == width_ && d.height == height_) {
    pixels_ = std::move(d.pixels);
  } else {
    // The file changed or went away under a running game: the picture
    // shows nothing rather than something else.
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  }
  g_pixelBytes += BytesOf(pixels_);
  std::vector<uint64_t>().swap(alpha_);
  pixelsGone_ = false;
}

SDL_Rect Texture::ContentBounds(const SDL_Rect& src) {
  std::lock_guard<std::mutex> g(lock_);
  SDL_Rect r{std::max(src.x, 0), std::max(src.y, 0), 0, 0};
  const int x1 = std::min(src.x + src.w, width_), y1 = std::min(src.y + src.h, height_);
  if (x1 <= r.x || y1 <= r.y) return SDL_Rect{src.x, src.y, 0, 0};
  const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(src.x)) |
                       static_cast<uint64_t>(static_cast<uint16_t>(src.y)) << 16 |
                       static_cast<uint64_t>(static_cast<uint16_t>(src.w)) << 32 |
                       static_cast<uint64_t>(static_cast<uint16_t>(src.h)) << 48;
  if (auto it = bounds_.find(key); it != bounds_.end()) return it->second;
  int left = x1, top = y1, right = -1, bottom = -1;
  const uint32_t* px = pixelsGone_ ? nullptr : pixels_.data();
  const uint64_t* bits = alpha_.data();
  for (int y = r.y; y < y1; ++y) {
    const size_t row = static_cast<size_t>(y) * width_;
    int x = r.x;
    while (x < x1 && !HasAlpha(px, bits, row + x)) ++x;
    if (x == x1) continue;
    int last = x1 - 1;
    while (!HasAlpha(px, bits, row + last)) --last;
    left = std::min(left, x);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  const SDL_Rect out = right < 0 ? SDL_Rect{src.x, src.y, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
  bounds_[key] = out;
  return out;
}

Texture::~Texture() {
  DropRendererCopy();
  g_pixelBytes -= BytesOf(pixels_);
}

void Texture::DropRendererCopy() {
  if (!sdl_) return;
  if (auto owner = owner_.lock()) {
    if (std::this_thread::get_id() == owner->mainThread) {
      SDL_DestroyTexture(sdl_);
    } else {
      std::lock_guard<std::mutex> g(owner->graveyardLock);
      owner->graveyard.push_back(sdl_);
    }
  }
  // A dead owner took its renderer, and the copy with it.
  sdl_ = nullptr;
  owner_.reset();
  ownerSerial_ = 0;
}

std::unique_ptr<Texture> Texture::FromPngBytes(const std::string& bytes, std::string* error) {
  int w = 0, h = 0;
  gfx::PixelBuffer px;
  if (!gfx::DecodePng(bytes, &w, &h, &px, error)) return nullptr;
  std::unique_ptr<Texture> t(new Texture(0, 0));
  t->width_ = w;
  t->height_ = h;
  t->pixels_ = std::move(px);
  g_pixelBytes += BytesOf(t->pixels_);
  return t;
}

std::unique_ptr<Texture> Texture::FromPngFile(std::string_view path, std::string* error) {
  gfx::sDecoded ahead;
  // A picture decoded ahead that failed is tried again here, as if it had not been.
  if (gfx::Prefetches().Take(std::string(path), &ahead) && ahead.ok) {
    std::unique_ptr<Texture> t(new Texture(0, 0));
    t->width_ = ahead.width;
    t->height_ = ahead.height;
    t->pixels_ = std::move(ahead.pixels);
    g_pixelBytes += BytesOf(t->pixels_);
    t->file_ = FullPath(path);
    return t;
  }
  std::string bytes;
  if (!files::ReadAll(path, bytes)) {
    if (error) *error = "cannot read the file";
    return nullptr;
  }
  std::unique_ptr<Texture> t = FromPngBytes(bytes, error);
  if (t) t->file_ = FullPath(path);
  return t;
}

std::unique_ptr<Texture> Texture::CreateBlank(int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  return std::unique_ptr<Texture>(new Texture(width, height));
}

bool Texture::Lock(uint32_t** pixels, int* pitch) {
  lock_.lock();
  if (locked_) {
    lock_.unlock();
    return false;
  }
  RestorePixels();
  keepPixels_ = true;
  locked_ = true;
  *pixels = pixels_.data();
  *pitch = width_ * 4;
  lock_.unlock();
  return true;
}

void Texture::Unlock() {
  std::lock_guard<std::mutex> g(lock_);
  if (!locked_) return;
  locked_ = false;
  bounds_.clear();
  generation_.fetch_add(1, std::memory_order_acq_rel);
  dirty_ = true;
}

uint32_t Texture::PixelAt(int x, int y) const {
  std::lock_guard<std::mutex> g(lock_);
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (pixelsGone_) {
    gfx::sDecoded d = gfx::DecodeFile(file_);
    return d.ok && d.width == width_ && d.height == height_ ? d.pixels[static_cast<size_t>(y) * width_ + x] : 0;
  }
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

namespace {
std::atomic<uint64_t> g_uploadEpoch{0};
}  // namespace

void Texture::ReuploadAll() { ++g_uploadEpoch; }
uint64_t Texture::UploadEpoch() { return g_uploadEpoch.load(); }

SDL_Texture* Texture::Bind(Device& device) {
  SDL_Renderer* r = device.Renderer();
  if (!r) return nullptr;
  // The draw path, once per quad: a copy made for this renderer, current
  // with the pixels and the reupload count, needs neither the lock nor the
  // owner. Only this thread writes sdl_, the serial and the epoch.
  const RenderOwner* current = device.Owner().get();
  if (sdl_ && current && ownerSerial_ == current->serial && !dirty_.load(std::memory_order_acquire) &&
      uploadEpoch_ == g_uploadEpoch.load(std::memory_order_relaxed))
    return sdl_;
  std::lock_guard<std::mutex> g(lock_);
  auto owner = owner_.lock();
  if (sdl_ && owner != device.Owner()) {
    // Made for another renderer: that one is gone or not ours to use.
    if (owner && std::this_thread::get_id() == owner->mainThread) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
  }
  if (!sdl_) {
    sdl_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!sdl_) return nullptr;
    owner_ = device.Owner();
    ownerSerial_ = current ? current->serial : 0;
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    dirty_ = true;
  }
  if (const uint64_t epoch = g_uploadEpoch.load(); uploadEpoch_ != epoch) {
    uploadEpoch_ = epoch;
    dirty_ = true;
  }
  // A texture still locked shows its last unlocked state.
  if (dirty_.load() && !locked_) {
    RestorePixels();
    SDL_UpdateTexture(sdl_, nullptr, pixels_.data(), width_ * 4);
    dirty_.store(false, std::memory_order_release);
    // The renderer keeps its own copy from here on.
    LetPixelsGo();
  }
  return sdl_;
}
