// The GUI's shared device objects: the textures and fonts every dialog
// registers (each name once), and the one sprite all elements are drawn
// through. The nodes outlive the device; their objects follow it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx_font.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "platform/win32_codes.h"

class Device;

struct sGuiFontNode {
  std::wstring face;  // at most 259 characters
  std::unique_ptr<Font> font;
  int height = 0;
  int weight = 0;
};

struct sGuiTextureNode {
  std::wstring fileName;  // at most 259 characters
  std::unique_ptr<Texture> texture;
  int width = 0;
  int height = 0;
};

class cGuiResourceManager {
public:
  cGuiResourceManager();
  ~cGuiResourceManager();
  cGuiResourceManager(const cGuiResourceManager&) = delete;
  cGuiResourceManager& operator=(const cGuiResourceManager&) = delete;

  // The index of the node with this face (case-insensitive), height and
  // weight; a new node otherwise, its font made at once when a device exists.
  int RegisterFont(std::wstring_view face, int height, int weight);
  // The index of the node with this name (case-insensitive, either slash);
  // a new node otherwise, loaded at once when a device exists.
  int RegisterTexture(std::wstring_view fileName);

  // Device callbacks. Create returns the first failure and stops there.
  HRESULT CreateDeviceObjects(Device* device);
  HRESULT RestoreDeviceObjects();
  void InvalidateDeviceObjects();
  void ReleaseDeviceObjects();
  HRESULT CreateFontAt(int index);
  HRESULT CreateTextureAt(int index);

  sGuiFontNode* GetFontNode(int index);
  sGuiTextureNode* GetTextureNode(int index);
  int FontCount() const { return static_cast<int>(fontNodes_.size()); }
  int TextureCount() const { return static_cast<int>(textureNodes_.size()); }
  Sprite* GetSprite() const { return sprite_.get(); }
  Device* GetDevice() const { return device_; }

private:
  std::unique_ptr<Sprite> sprite_;
  std::vector<std::unique_ptr<sGuiFontNode>> fontNodes_;
  std::vector<std::unique_ptr<sGuiTextureNode>> textureNodes_;
  Device* device_ = nullptr;
};

// Made on first use; lives until DestroyGuiResourceManager at exit.
cGuiResourceManager* GetGuiResourceManager();
void DestroyGuiResourceManager();
