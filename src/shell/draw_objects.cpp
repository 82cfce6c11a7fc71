/*
 * Owns the shared sprite, line and Arial font in one function-local struct built on first use. The
 * font lives from device creation to destruction, while the sprite and line are rebuilt at each
 * reset and dropped when the device is lost.
 */
#include "shell/draw_objects.h"

#include "shell/console_log.h"

namespace draw {
namespace {
struct Objects {
  std::unique_ptr<Sprite> sprite;
  std::unique_ptr<Line> line;
  std::unique_ptr<Font> arial;
};
Objects& O() {
  static Objects o;
  return o;
}
}  // namespace

Sprite* SharedSprite() { return O().sprite.get(); }
Line* SharedLine() { return O().line.get(); }
Font* ArialFont() { return O().arial.get(); }

std::unique_ptr<Font> CreateDeviceFont(Device* device, std::wstring_view face, int height, int weight,
                                       int quality) {
  std::string why;
  auto f = Font::Create(device, face, height, weight, quality, &why);
  // The failing face, height, weight and reason go to the log, and the caller gets null.
  if (!f) LogF(L"ERROR cannot create the font \"%s\" (%i, %i): %s", face, height, weight, why);
  return f;
}

HRESULT CreateFonts(Device* device) {
  O().arial = CreateDeviceFont(device, L"Arial", 15, FW_BOLD, DEFAULT_QUALITY);
  // Drawing code tests for a null font; a missing face is not fatal.
  return S_OK;
}

HRESULT ResetFontsAndCreateSpriteAndLine(Device* device) {
  // A null device fails the reset without touching any object.
  if (!device) return E_FAIL;
  if (O().arial) O().arial->OnResetDevice();
  // Assigning a new object releases the one left from an earlier reset.
  O().sprite = std::make_unique<Sprite>(device);
  O().line = std::make_unique<Line>(device);
  return S_OK;
}

void LoseFontsAndReleaseSpriteAndLine() {
  if (O().arial) O().arial->OnLostDevice();
  O().sprite.reset();
  O().line.reset();
}

void ReleaseAll() {
  O().arial.reset();
  O().sprite.reset();
  O().line.reset();
}

}  // namespace draw
