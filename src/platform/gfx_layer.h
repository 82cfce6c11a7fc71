// A picture the renderer keeps between frames: quads painted once into a
// render target and copied to the screen each frame until they change. The
// renderer forgets it at a reset, which Holds reports. A move only turns the
// picture's origin in its target, which wraps round at the edges: moving the
// pixels would cost a copy of the whole screen each time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

class Device;
struct RenderOwner;
struct SpriteQuad;

class CachedLayer {
public:
  CachedLayer() = default;
  ~CachedLayer();
  CachedLayer(const CachedLayer&) = delete;
  CachedLayer& operator=(const CachedLayer&) = delete;

  // Clears the layer (w x h) to `argb` and paints the quads in `order`;
  // false when the renderer cannot keep a picture.
  bool Paint(Device& device, int w, int h, uint32_t argb, const std::vector<SpriteQuad>& quads,
             const std::vector<uint32_t>& order, bool blend);
  // Paints over what the layer holds: first each rectangle of `restore` is
  // copied from `base` as it stands (all of it when `restore` is empty),
  // then the quads in `order`. False when the renderer cannot keep a
  // picture, `base` holds none, or this layer lost what it held and only
  // some rectangles were asked for, or some rectangles of a moved layer.
  bool PaintOver(Device& device, const CachedLayer& base, const std::vector<SDL_Rect>& restore,
                 const std::vector<SpriteQuad>& quads, const std::vector<uint32_t>& order, bool blend);
  // Paints `rects` of the layer again as Paint, or PaintOver of `base`,
  // would leave them: in `scratch` (kept at this layer's size) the
  // rectangles are cleared to `argb`, or copied from `base` when given, the
  // quads in `order` are painted over them, and the rectangles are copied
  // back here. A quad is painted whole, as a clip would cut a scaled one
  // with a rounding of its own, unless the software renderer cuts it pixel
  // by pixel (Device::CutsCleanly): then only near the rectangles. Every
  // quad touching a rectangle must be in `order`. False when the renderer
  // cannot keep a picture, or this layer or `base` lost what it held.
  bool RepaintRects(Device& device, CachedLayer& scratch, const CachedLayer* base, const std::vector<SDL_Rect>& rects,
                    uint32_t argb, const std::vector<SpriteQuad>& quads, const std::vector<uint32_t>& order,
                    bool blend);
  // Moves the picture by (dx, dy) pixels. What comes into view holds what
  // went out on the other side until painted. False when this layer lost
  // what it held.
  bool MoveBy(Device& device, int dx, int dy);
  // Puts a moved picture's origin back in its target's corner, through
  // `spare` (kept at this layer's size), so that a scaled copy of it is one
  // copy, filtered without seams. False when the renderer cannot keep a
  // picture or this layer lost what it held.
  bool Straighten(Device& device, CachedLayer& spare);
  // What was painted is still there: same renderer, no reset since.
  bool Holds(const Device& device) const;
  // Copies the layer, unblended, over the current target at (0, 0).
  void Show(Device& device);
  // Copies the layer, unblended and filtered, into `dst` of the current
  // target. It copies the target as it lies: straighten a moved layer first.
  void ShowScaled(Device& device, const SDL_FRect& dst);
  void Release();
  int Width() const { return w_; }
  int Height() const { return h_; }

private:
  // Makes sure a target of w x h for the current renderer exists and is set
  // as the render target; the previous target in `previous`.
  bool Target(Device& device, int w, int h, SDL_Texture*& previous);
  void Untarget(Device& device, SDL_Texture* previous);
  SDL_Texture* target_ = nullptr;
  std::weak_ptr<RenderOwner> owner_;
  uint64_t ownerSerial_ = 0;
  uint64_t epoch_ = 0;
  int w_ = 0, h_ = 0;
  // Where the screen's corner lies in the target; the picture wraps round.
  int ox_ = 0, oy_ = 0;
  bool painted_ = false;
};
