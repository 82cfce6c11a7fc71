/*
 * Holds the game's single cursor. TrackMouse turns each mouse event into button edges and drag
 * offsets, and Update, called once a frame, times the hint delay and then draws the tooltip. A
 * tooltip is either text (set directly or asked of a hovered control through the installed hint
 * source) or an owned sea-node box; when both are set, the text is drawn. A text tooltip is a
 * nine-piece frame cut from the GUI skin in texture slot 2, with the text word-wrapped inside.
 */
#include "shell/cursor.h"

#include "platform/gfx_font.h"
#include "platform/gfx_sprite.h"
#include "platform/sys.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"

cCursor g_Cursor;

namespace {

constexpr int kGuiSkinSlot = 2;
// The tooltip frame in the GUI skin: a 30 x 30 block cut in 10-pixel pieces.
constexpr int kFrameX = 190;
constexpr int kFrameY = 1895;
constexpr int kPiece = 10;
// Hints wrap at this width when measured; a one-line hint keeps its own.
constexpr int kHintWrapWidth = 300;

// Takes piece (col, row) of the 3 x 3 frame; col 2, row 1 is x 210..220, y 1905..1915. The piece
// is stretched to w x h, and a zero or negative size (from a box narrower than two pieces) draws
// nothing.
void DrawPiece(Sprite* sprite, Texture* skin, int col, int row, float x, float y, float w, float h) {
  if (w <= 0 || h <= 0) return;
  RECT src;
  src.left = kFrameX + col * kPiece;
  src.top = kFrameY + row * kPiece;
  src.right = src.left + kPiece;
  src.bottom = src.top + kPiece;
  DrawSpriteScaled(sprite, skin, &src, x, y, w, h, 0xFFFFFFFFu, 0.0f, false);
}

}  // namespace

// The two unnamed parameters are ignored. Resets every button state and the hint timer, sets the
// initial text, and drops any sea-node box and hovered control.
void cCursor::Init(int offX, int offY, int, int, int delay, const wchar_t* initialText) {
  offsetX = offX;
  offsetY = offY;
  hintDelay = delay;
  leftDown = rightDown = false;
  leftDragging = rightDragging = false;
  leftReleased = rightReleased = false;
  leftClickedNow = rightPressedNow = false;
  leftPressX = leftPressY = rightPressX = rightPressY = 0;
  leftDragX = leftDragY = rightDragX = rightDragY = 0;
  hintElapsed = 0;
  SetTooltipText(initialText);
  seaNode.reset();
  control = nullptr;
}

// A press records where it started and zeroes the drag; while the button is held, the drag is the
// offset from that point, so a press at (100,50) with the mouse now at (130,40) gives (30,-10).
// The left edge flag fires on release and the right one on press, and each is cleared at the next
// event.
void cCursor::TrackMouse(bool left, bool right, int x, int y) {
  mouseX = x;
  mouseY = y;
  leftClickedNow = false;
  if (!leftDown && left) {
    leftPressX = x;
    leftPressY = y;
    leftDragging = true;
    leftReleased = false;
    leftDragX = leftDragY = 0;
  } else if (leftDown && !left) {
    leftClickedNow = true;
    leftDragging = false;
    leftReleased = true;
  }
  if (leftDragging) {
    leftDragX = x - leftPressX;
    leftDragY = y - leftPressY;
  }
  leftDown = left;

  rightPressedNow = false;
  if (!rightDown && right) {
    rightPressedNow = true;
    rightDragging = true;
    rightPressX = x;
    rightPressY = y;
    rightReleased = false;
    rightDragX = rightDragY = 0;
  } else if (rightDown && !right) {
    rightDragging = false;
    rightReleased = true;
  }
  if (rightDragging) {
    rightDragX = x - rightPressX;
    rightDragY = y - rightPressY;
  }
  rightDown = right;
}

Font* cCursor::HintFont() { return g_GuiFonts[0].font.get(); }

// Measures the wrapped text with DT_CALCRECT in a 300-pixel-wide rectangle and adds a 10-pixel
// margin in each direction; without a font the box stays 310 x 30. A new text keeps the hint time
// already elapsed, while an empty or null text clears the tooltip and restarts the timer.
void cCursor::SetTooltipText(const wchar_t* newText) {
  if (newText && *newText) {
    text = newText;
    RECT r;
    r.left = 200;
    r.top = 0;
    r.right = r.left + kHintWrapWidth;
    r.bottom = 20;
    if (Font* font = HintFont()) font->DrawText(nullptr, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK, 0xFFFFFFFFu);
    boxWidth = r.right - r.left + 10;
    boxHeight = r.bottom - r.top + 10;
  } else {
    text.clear();
    boxWidth = boxHeight = 0;
    hintElapsed = 0;
  }
}

// Only a change of control, or force, refreshes the text, and leaving every control clears it.
// Without a hint source, a control shows no text.
void cCursor::SetTooltipFromControl(CDXUTControl* c, bool force) {
  if (c == control && !force) return;
  control = c;
  if (c) SetTooltipText(hintOf_ ? hintOf_(c) : nullptr);
  else SetTooltipText(nullptr);
}

// A null box leaves any text tooltip as it is. A new box replaces the text, restarts the delay and
// takes its size from the box.
void cCursor::SetTooltipFromSeaNode(std::unique_ptr<cHoverable> node) {
  seaNode = std::move(node);
  if (!seaNode) return;
  text.clear();
  hintElapsed = 0;
  seaNode->GetTooltipSize(&boxWidth, &boxHeight);
}

// The step is an unsigned difference, so it stays correct when the tick counter wraps. The frame
// on which the delay is reached does not draw, so drawing starts on the next frame. lastTick
// advances even with no tooltip, so a later tooltip's first step stays small.
void cCursor::Update() {
  const uint32_t now = clock_ ? clock_() : sys::TickCount();
  const uint32_t step = now - lastTick;
  lastTick = now;
  if (text.empty() && !seaNode) return;
  if (hintElapsed < hintDelay) hintElapsed += static_cast<int>(step);
  else DrawTooltip(mouseX + offsetX, mouseY + offsetY);
}

void cCursor::DrawTooltip(int x, int y) {
  // A box that would cross the screen's right or bottom edge is moved to the other side of the
  // mouse, with the offset taken back as well.
  if (x + boxWidth > g_Settings.resolutionX) x -= boxWidth + offsetX;
  if (y + boxHeight > g_Settings.resolutionY) y -= boxHeight + offsetY;
  // Without the shared sprite, nothing is drawn.
  Sprite* sprite = draw::SharedSprite();
  if (!sprite) return;
  sprite->Begin(SPRITE_ALPHABLEND);
  if (!text.empty()) {
    Texture* skin = g_TextureSlots[kGuiSkinSlot].texture();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float w = static_cast<float>(boxWidth), h = static_cast<float>(boxHeight);
    const float p = kPiece;
    if (skin) {
      DrawPiece(sprite, skin, 0, 0, fx, fy, p, p);
      // Corners stay 10 x 10, edges stretch along one axis and the centre along both, so the frame
      // fits any box size.
      DrawPiece(sprite, skin, 1, 0, fx + p, fy, w - 2 * p, p);
      DrawPiece(sprite, skin, 2, 0, fx + w - p, fy, p, p);
      DrawPiece(sprite, skin, 0, 1, fx, fy + p, p, h - 2 * p);
      DrawPiece(sprite, skin, 1, 1, fx + p, fy + p, w - 2 * p, h - 2 * p);
      DrawPiece(sprite, skin, 2, 1, fx + w - p, fy + p, p, h - 2 * p);
      DrawPiece(sprite, skin, 0, 2, fx, fy + h - p, p, p);
      DrawPiece(sprite, skin, 1, 2, fx + p, fy + h - p, w - 2 * p, p);
      DrawPiece(sprite, skin, 2, 2, fx + w - p, fy + h - p, p, p);
    }
    if (Font* font = HintFont()) {
      RECT r;
      // The text starts 5 pixels in and is centred vertically in the box.
      r.left = x + 5;
      r.top = y;
      r.right = r.left + boxWidth;
      r.bottom = r.top + boxHeight;
      font->DrawText(sprite, text.c_str(), -1, &r, DT_WORDBREAK | DT_VCENTER, 0xFFFFFFFFu);
    }
  } else if (seaNode) {
    // Resets the sprite transform before the box draws itself, so no earlier transform carries
    // over into it.
    sprite->SetTransform(Matrix::Identity());
    seaNode->DrawTooltip(x, y);
  }
  sprite->End();
}
