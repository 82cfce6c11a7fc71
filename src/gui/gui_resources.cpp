/*
 * Keeps the fonts and textures dialogs register, each found again by name so repeated
 * registrations share one index, and builds their device objects whenever a device exists.
 * CreateDeviceObjects makes every font, every texture and then the sprite; Restore and Invalidate
 * pass the device reset to fonts and sprite only; Release drops the objects but keeps the nodes,
 * so indices stay valid across devices. One manager is made on first request.
 */
#include "gui/gui_resources.h"

#include <cwctype>
#include <new>

#include "platform/gfx_font.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "platform/gfx_types.h"
#include "platform/text.h"
#include "shell/helpers.h"

namespace {

constexpr size_t kMaxName = 259;

// Names compare without case and with either slash, as the data folders
// come from a system that ignores both.
bool SameName(std::wstring_view a, std::wstring_view b) {
  // Only the first 259 characters count, the same cut the stored names get, so longer names
  // differing later match.
  a = a.substr(0, kMaxName);
  b = b.substr(0, kMaxName);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i] == L'\\' ? L'/' : static_cast<wchar_t>(std::towlower(a[i]));
    wchar_t y = b[i] == L'\\' ? L'/' : static_cast<wchar_t>(std::towlower(b[i]));
    if (x != y) return false;
  }
  return true;
}

cGuiResourceManager* g_Manager = nullptr;

}  // namespace

cGuiResourceManager::cGuiResourceManager() = default;
cGuiResourceManager::~cGuiResourceManager() = default;

int cGuiResourceManager::RegisterFont(std::wstring_view face, int height, int weight) {
  // Nodes are only appended, so an index once returned keeps naming the same node.
  for (size_t i = 0; i < fontNodes_.size(); ++i) {
    const sGuiFontNode& n = *fontNodes_[i];
    if (SameName(n.face, face) && n.height == height && n.weight == weight) return static_cast<int>(i);
  }
  auto node = std::unique_ptr<sGuiFontNode>(new (std::nothrow) sGuiFontNode);
  if (!node) return -1;
  node->face = std::wstring(face.substr(0, kMaxName));
  node->height = height;
  node->weight = weight;
  fontNodes_.push_back(std::move(node));
  const int index = static_cast<int>(fontNodes_.size()) - 1;
  // Without a device the font is made later, by CreateDeviceObjects.
  if (device_) CreateFontAt(index);
  return index;
}

int cGuiResourceManager::RegisterTexture(std::wstring_view fileName) {
  for (size_t i = 0; i < textureNodes_.size(); ++i) {
    if (SameName(textureNodes_[i]->fileName, fileName)) return static_cast<int>(i);
  }
  auto node = std::unique_ptr<sGuiTextureNode>(new (std::nothrow) sGuiTextureNode);
  if (!node) return -1;
  node->fileName = std::wstring(fileName.substr(0, kMaxName));
  textureNodes_.push_back(std::move(node));
  const int index = static_cast<int>(textureNodes_.size()) - 1;
  if (device_) CreateTextureAt(index);
  return index;
}

HRESULT cGuiResourceManager::CreateFontAt(int index) {
  sGuiFontNode* n = GetFontNode(index);
  if (!n) return E_FAIL;
  // The old font goes first, so a failed creation leaves the node without one.
  n->font.reset();
  // A font the layout leaves undefined has no face: nothing to make.
  if (n->face.empty()) return S_OK;
  // The system's default quality smooths text; so does ours.
  n->font = Font::Create(device_, n->face, n->height, n->weight, ANTIALIASED_QUALITY);
  return n->font ? S_OK : E_FAIL;
}

HRESULT cGuiResourceManager::CreateTextureAt(int index) {
  sGuiTextureNode* n = GetTextureNode(index);
  if (!n) return E_FAIL;
  n->texture.reset();
  if (n->fileName.empty()) return S_OK;
  // Not found anywhere, the name as given is tried, and fails in its own words.
  std::wstring path;
  FindMediaFile(n->fileName, path);
  n->texture = Texture::FromPngFile(text::WideToUtf8(path));
  if (!n->texture) return E_FAIL;
  // Sizes change only after a successful load.
  n->width = n->texture->Width();
  n->height = n->texture->Height();
  return S_OK;
}

HRESULT cGuiResourceManager::CreateDeviceObjects(Device* device) {
  device_ = device;
  for (int i = 0; i < FontCount(); ++i) {
    const HRESULT hr = CreateFontAt(i);
    // The first failure stops creation: later nodes and the sprite stay unmade while device_
    // remains set.
    if (FAILED(hr)) return hr;
  }
  for (int i = 0; i < TextureCount(); ++i) {
    const HRESULT hr = CreateTextureAt(i);
    if (FAILED(hr)) return hr;
  }
  sprite_.reset(new (std::nothrow) Sprite(device));
  return sprite_ ? S_OK : E_OUTOFMEMORY;
}

HRESULT cGuiResourceManager::RestoreDeviceObjects() {
  // Textures are left alone here and in InvalidateDeviceObjects.
  for (auto& n : fontNodes_)
    if (n->font) n->font->OnResetDevice();
  if (sprite_) sprite_->OnResetDevice();
  return S_OK;
}

void cGuiResourceManager::InvalidateDeviceObjects() {
  for (auto& n : fontNodes_)
    if (n->font) n->font->OnLostDevice();
  if (sprite_) sprite_->OnLostDevice();
}

void cGuiResourceManager::ReleaseDeviceObjects() {
  // Clearing the device makes later registrations wait for the next CreateDeviceObjects.
  device_ = nullptr;
  for (auto& n : fontNodes_) n->font.reset();
  for (auto& n : textureNodes_) n->texture.reset();
  sprite_.reset();
}

sGuiFontNode* cGuiResourceManager::GetFontNode(int index) {
  return index >= 0 && index < FontCount() ? fontNodes_[index].get() : nullptr;
}

sGuiTextureNode* cGuiResourceManager::GetTextureNode(int index) {
  return index >= 0 && index < TextureCount() ? textureNodes_[index].get() : nullptr;
}

cGuiResourceManager* GetGuiResourceManager() {
  // Null when allocation fails, and tried again on the next call.
  if (!g_Manager) g_Manager = new (std::nothrow) cGuiResourceManager();
  return g_Manager;
}

void DestroyGuiResourceManager() {
  // A later GetGuiResourceManager makes a fresh, empty manager.
  delete g_Manager;
  g_Manager = nullptr;
}
