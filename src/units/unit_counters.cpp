// Drawing the counters of land, air and naval units: a tinted base with the
// type picture and flag, and for seen units the markers and numbers.
#include "units/unit_counters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx_sprite.h"
#include "platform/text.h"
#include "platform/text_fitting.h"
#include "shell/draw_objects.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_sprites.h"
#include "world/rules_constants.h"
#include "world/skins.h"

using namespace mapsprite;
using namespace counters;

namespace {

constexpr RECT kFlagSource{0, 0, 128, 85};

// One counter's drawing state, built fresh for each DrawCounter call. It holds the sprite-set
// table by reference, so that table must outlive the painter. Every element helper below works
// from the same table entry index `k`.
struct sCounterPainter {
  Sprite* sprite;
  const sUnitSpriteSet& set;
  float x, y;
  // Each caller passes the base's depth minus 0.001. Under the header's rule that a lower depth is
  // nearer, this puts markers, flag and labels in front of the base.
  float depth;  // of every element after the base

  // Placements are x, y, width, height inside the counter square.
  void Put(int k, Texture* tex, const RECT& src, float at, uint32_t color = kWhite) const {
    // An entry that the selected table marks invalid is skipped. A table can therefore leave out
    // any element, and none of the helpers need their own check.
    if (!set.valid[k]) return;
    const RECT& p = set.placements[k];
    Stretch(sprite, tex, src, x + static_cast<float>(p.left), y + static_cast<float>(p.top),
            static_cast<float>(p.right), static_cast<float>(p.bottom), at, color);
  }
  // A marker of info.png moved down by `steps` source heights; `doubled`
  // takes the next cell below into the same place.
  void Marker(int k, int steps = 0, bool doubled = false) const {
    // Indices at or past kSources have no entry in set.sources. They are dropped before that array
    // is read.
    if (k >= sUnitSpriteSet::kSources) return;
    RECT src = set.sources[k];
    // The shift is measured in whole source heights. A 32-high source at top 0 with steps 2
    // becomes top 64, bottom 96. If doubled, bottom becomes 128, so two stacked cells are
    // stretched into the one placement.
    const int h = src.bottom - src.top;
    src.top += h * steps;
    src.bottom += h * steps + (doubled ? h : 0);
    Put(k, InfoSheet(), src, depth);
  }
  void Flag(int k, const cCountry* c) const {
    // Without a country, or without a flag slot, the texture passed to Put is null. The placement
    // and source are unchanged.
    const cTextureSlot* slot = c ? c->GetFlagTexture() : nullptr;
    Put(k, slot ? slot->texture() : nullptr, kFlagSource, depth);
  }
  // Labels take one of the set's label fonts by index. The callers here use font 0 for names, font
  // 1 for action points and fleet names, and font 2 for strength.
  void Text(int k, int font, const std::wstring& text) const {
    if (!set.valid[k]) return;
    ShadowedText(sprite, set.labelFonts[font], text, set.placements[k], x, y);
  }
  // A name cut to its place on the counter, so that it never runs over the
  // counters beside it; the unit keeps it whole.
  void Name(int k, int font, const std::wstring& name) const {
    // The font pointer is checked here because FitTextToWidth dereferences it. Text itself only
    // checks validity.
    if (!set.valid[k] || !set.labelFonts[font].font) return;
    const RECT& place = set.placements[k];
    Text(k, font, FitTextToWidth(*set.labelFonts[font].font, name, place.right - place.left));
  }
};

// The country's own unit sheet is used when it has a loaded texture. Otherwise, and when there is
// no country, the shared UnitsSheet() is used.
Texture* SheetOf(const cCountry* c) {
  const cTextureSlot* own = c ? c->GetUnitsTexture() : nullptr;
  return own && own->texture() ? own->texture() : UnitsSheet();
}

// Alpha is forced to fully opaque whatever the stored colour holds, so 0x00336699 becomes
// 0xFF336699. Without a country the tint is plain opaque white.
uint32_t CountryColour(const cCountry* c) { return (c ? c->colors[0] : 0xFFFFFFFFu) | 0xFF000000u; }

// Cells are 128 wide and 100 high, given as corner coordinates. For example, Cell128(640, 500) is
// {640, 500, 768, 600}.
RECT Cell128(int x, int y) { return RECT{x, y, x + 128, y + 100}; }

// Keeps sheet rows and marker steps within five levels: level 0 draws as 1 and level 9 as 5.
int ClampLevel(int level) { return std::clamp(level, 1, 5); }

// When there is no game or no viewing country, no unit counts as own. All own-only markers and
// own-only attack rules then fall to the foreign case.
bool IsOwn(const cUnit& u) {
  return g_Game && g_Game->humanViewCountry && g_Game->humanViewCountry->id == u.country;
}

// Rounds half up before formatting without decimals: 7.5 shows as "8" and 7.49 as "7".
std::wstring StrengthText(float effective) { return text::Format(L"%.0f", std::floor(effective + 0.5f)); }

// The Mulberry has one fixed cell. Other types pick a column by family and a row by clamped level,
// with corps shifted down 500. An armoured corps at level 3 gives column 256, row 200 + 500 = 700,
// so {256, 700, 384, 800}.
RECT LandTypeCell(const cJednostkaLadowa& u) {
  if (u.type == UNIT_MULBERRY) return Cell128(512, 600);
  int column = 0;
  switch (u.type) {
    case UNIT_MECHANIZED_DIVISION:
    case UNIT_MECHANIZED_CORPS: column = 128; break;
    case UNIT_ARMOURED_DIVISION:
    case UNIT_ARMOURED_CORPS: column = 256; break;
    case UNIT_AIRBORNE_DIVISION: column = 384; break;
    default: column = 0; break;
  }
  const int row = (ClampLevel(u.level) - 1) * 100 + (u.IsCorps() ? 500 : 0);
  return Cell128(column, row);
}

// Runs `draw` with the transform scaled into the rectangle, the level-0 set
// of `table` selected and the names off; everything is put back afterwards.
template <typename Draw>
void InRect(float left, float right, sUnitSpriteSet* table, sUnitSpriteSet*& selected, Draw draw) {
  // Does nothing, and changes no state, when there is no shared sprite or the rectangle's width is
  // not positive.
  Sprite* sprite = draw::SharedSprite();
  // The counter is scaled by width alone, so it stays square whatever the height. A rectangle half
  // of kCell wide gives s = 0.5.
  const float s = (right - left) / static_cast<float>(kCell);
  if (!sprite || s <= 0) return;
  const Matrix savedTransform = sprite->GetTransform();
  sUnitSpriteSet* savedSet = selected;
  const bool savedNames = g_Settings.showUnitName;
  // The transform is a pure scaling with no translation. Callers therefore pass left/s and top/s,
  // which land back at left and top once scaled.
  sprite->SetTransform(Matrix::Scaling(s, s));
  selected = &table[0];
  g_Settings.showUnitName = false;
  draw(s);
  // State is restored in the reverse of the order it was changed.
  g_Settings.showUnitName = savedNames;
  selected = savedSet;
  sprite->SetTransform(savedTransform);
}

}  // namespace

// --- Land ---------------------------------------------------------------------

void cJednostkaLadowa::DrawCounter(float x, float y, float depth, int phase) {
  Sprite* sprite = draw::SharedSprite();
  // This reads whichever land set is selected at the moment, which InRect swaps to table[0] while
  // drawing into a rectangle.
  const sUnitSpriteSet* set = g_SelectedLandSet;
  if (!sprite || !set) return;
  const cCountry* c = GetCountry();
  const sCounterPainter p{sprite, *set, x, y, depth - 0.001f};
  // The parity of `phase` switches several markers between their single and doubled cells, so
  // successive phases alternate how those markers look.
  const bool own = IsOwn(*this), odd = (phase % 2) != 0, seen = IsVisible();

  Texture* sheet = SheetOf(c);
  // The tinted base and the type picture share one placement and one depth. They are drawn in this
  // order, the picture second.
  p.Put(kLandBase, sheet, Cell128(640, 500), depth, CountryColour(c));
  p.Put(kLandBase, sheet, LandTypeCell(*this), depth);
  // The frame and every marker and number depend on visibility. The base, picture and flag show
  // for every unit.
  if (seen) p.Marker(kLandFrame);
  p.Flag(kLandFlag, c);
  if (seen) {
    p.Marker(kLandLevel, ClampLevel(level) - 1);
    // Even types read the game's small-unit size, odd types the large one. That size is the
    // marker's row. With no game it is row 0.
    const int size = g_Game ? (type % 2 == 0 ? g_Game->smallUnitsSize : g_Game->largeUnitsSize) : 0;
    p.Marker(kLandSize, size);
    // An own unit shows the attack marker while it has not attacked and still has action points,
    // and only own units alternate it by phase. A foreign unit shows it unless it was attacked.
    if (own ? (!attacked && actionPoints > 0) : !wasAttacked) p.Marker(kLandAttack, 0, odd && own);
    // An attached commander shows the single cell. A commander only in range (index at least 0)
    // shows the doubled cell.
    if (commander || commanderInRange >= 0) p.Marker(kLandCommander, 0, !commander);
    if (own && actionPoints > 0) p.Marker(kLandActionPoints, 0, odd);
    if (own && supply < 10) p.Marker(kLandLowSupply, 0, odd);
    // CanReinforce is called with a null hint, so only its answer is used here.
    if (own && CanReinforce(nullptr)) p.Marker(kLandReinforce, 0, odd);
    p.Text(kLandStrength, 2, StrengthText(GetEffectiveStrengthPoints()));
    if (freezeCounter > 0) p.Marker(kLandFrozen);
    p.Text(kLandApText, 1, text::Format(L"%i", actionPoints));
  }
  if (g_Settings.showUnitName) p.Name(kLandName, 0, name);
}

// Phase 0 keeps the phase-driven markers on their single cell. The bottom edge is unused because
// the scale comes from the width.
void cJednostkaLadowa::DrawCounterInRect(float left, float top, float right, float /*bottom*/) {
  InRect(left, right, g_LandSpriteSets, g_SelectedLandSet,
         [&](float s) { DrawCounter(left / s, top / s, kRectDepth, 0); });
}

// --- Air ------------------------------------------------------------------------

void cJednostkaLotnicza::DrawCounter(float x, float y, float depth, int phase) {
  Sprite* sprite = draw::SharedSprite();
  const sUnitSpriteSet* set = g_SelectedAirSet;
  if (!sprite || !set) return;
  const cCountry* c = GetCountry();
  const sCounterPainter p{sprite, *set, x, y, depth - 0.001f};
  const bool own = IsOwn(*this), odd = (phase % 2) != 0, seen = IsVisible();

  Texture* sheet = SheetOf(c);
  p.Put(kAirBase, sheet, Cell128(768, 500), depth, CountryColour(c));
  // Tactical bombers use column 640, strategic bombers 768, and every other air type 512. The row
  // is the clamped level, so a strategic bomber at level 2 takes Cell128(768, 100).
  const int column = type == UNIT_TACTICAL_BOMBER ? 640 : type == UNIT_STRATEGIC_BOMBER ? 768 : 512;
  p.Put(kAirBase, sheet, Cell128(column, (ClampLevel(level) - 1) * 100), depth);
  if (seen) p.Marker(kAirFrame);
  p.Flag(kAirFlag, c);
  if (seen) {
    p.Marker(kAirLevel, ClampLevel(level) - 1);
    if (own ? (!attacked && actionPoints > 0) : !wasAttacked) p.Marker(kAirAttack, 0, odd && own);
    if (commander || commanderInRange >= 0) p.Marker(kAirCommander, 0, !commander);
    // Air counters have no size or frozen markers. The three own-only markers share one check.
    if (own) {
      if (actionPoints > 0) p.Marker(kAirActionPoints, 0, odd);
      if (supply < 10) p.Marker(kAirLowSupply, 0, odd);
      if (CanReinforce(nullptr)) p.Marker(kAirReinforce, 0, odd);
    }
    p.Text(kAirStrength, 2, StrengthText(GetEffectiveStrengthPoints()));
    p.Text(kAirApText, 1, text::Format(L"%i", actionPoints));
  }
  if (g_Settings.showUnitName) p.Name(kAirName, 0, name);
}

void cJednostkaLotnicza::DrawCounterInRect(float left, float top, float right, float /*bottom*/) {
  InRect(left, right, g_AirSpriteSets, g_SelectedAirSet,
         [&](float s) { DrawCounter(left / s, top / s, kRectDepth, 0); });
}

// --- Naval ----------------------------------------------------------------------

void cJednostkaMorska::DrawCounter(float x, float y, float depth, int /*phase*/) {
  // The map draw ignores phase and never shows battle icons. Side 0 is passed only to fill the
  // argument.
  DrawCounter(x, y, depth, false, 0);
}

void cJednostkaMorska::DrawCounter(float x, float y, float depth, bool battleIcons, int side) {
  Sprite* sprite = draw::SharedSprite();
  const sUnitSpriteSet* set = g_SelectedNavalSet;
  if (!sprite || !set) return;
  const cCountry* c = GetCountry();
  const sCounterPainter p{sprite, *set, x, y, depth - 0.001f};

  Texture* sheet = SheetOf(c);
  // Ships with availableInTurns of 1 or more get a fixed tint in place of the country colour.
  const uint32_t tint = availableInTurns < 1 ? CountryColour(c) : 0xFFCCCCCCu;
  p.Put(kNavalBase, sheet, Cell128(896, 500), depth, tint);
  // The type is clamped into the carrier-to-amphibious range before the subtraction. Each column
  // holds five rows: t = 7 gives column (7/5 + 3) * 128 = 512 and row (7%5) * 100 + 500 = 700.
  const int t = std::clamp(type, static_cast<int>(UNIT_AIRCRAFT_CARRIER), static_cast<int>(UNIT_AMPHIBIOUS_SHIP)) - 40;
  p.Put(kNavalBase, sheet, Cell128((t / 5 + 3) * 128, (t % 5) * 100 + 500), depth);
  // Unlike land and air counters, the naval frame does not depend on visibility.
  p.Marker(kNavalFrame);

  if (set->valid[kNavalBar]) {
    int largest = 0;
    // The largest value of rule row 73 over fields 1 to 6 is the length that fills the whole bar
    // width. If all are 0, no bar is drawn.
    for (int f = 1; f <= 6; ++f) largest = std::max(largest, Rules().Int(73, f));
    if (largest > 0 && maxHitPoints > 0) {
      // The bar is drawn from a white texel of the base cell, tinted.
      const RECT white{960, 550, 961, 551};
      const RECT& area = set->placements[kNavalBar];  // x, y, width, height
      // An example: a placement 100 wide, maxHitPoints 30 and largest 60 give a bar 50 long.
      const float total = static_cast<float>(maxHitPoints) / static_cast<float>(largest) * static_cast<float>(area.right);
      const float scale = g_MapScale > 0 ? g_MapScale : 1.0f;
      // Thickness is rounded up to whole screen pixels at the map scale. Height 3 at scale 1.5
      // gives ceil(4.5) / 1.5 ≈ 3.33.
      const float thick = std::ceil(static_cast<float>(area.bottom) * scale) / scale;
      // The bar is centred in its placement. With width 100 and length 50, it starts 25 in.
      const float left = x + static_cast<float>(area.left) + (static_cast<float>(area.right) - total) / 2;
      const float top = y + static_cast<float>(area.top) + (static_cast<float>(area.bottom) - thick) / 2;
      // The hit-point ratio is clamped to 0..1, so the filled part never passes the full length.
      const float part = total * std::clamp(static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints), 0.0f, 1.0f);
      Stretch(sprite, sheet, white, left, top, total, thick, p.depth, 0xFFFF0000u);
      // The filled part is drawn 0.0001 nearer over the full-length bar. Only the lost share of
      // the first tint stays visible.
      Stretch(sprite, sheet, white, left, top, part, thick, p.depth - 0.0001f, 0xFF00FF00u);
    }
  }
  p.Flag(kNavalFlag, c);
  if (commander || commanderInRange >= 0) p.Marker(kNavalCommander, 0, !commander);
  if (battleIcons) {
    // The ship's column and row are its cell of the sea-battle grid.
    const bool far = side == 0 ? this->x > 15 : this->x < 15;
    const bool near = side == 0 ? this->x < 15 : this->x > 15;
    if (mayFire && far) p.Marker(kNavalMayFire);
    if (fleetActiveInBattle && near) p.Marker(kNavalActiveFleet);
  }
  if (g_Settings.showUnitName) {
    p.Name(kNavalShipName, 0, name);
    // The fleet name is drawn only for a ship in a fleet, in label font 1.
    if (fleet) p.Name(kNavalFleetName, 1, fleet->name);
  }
}

void cJednostkaMorska::DrawCounterInRect(float left, float top, float right, float /*bottom*/) {
  // Rectangle counters have no hit-point bar. The entry is switched off in the selected set,
  // table[0], for this draw only, then restored to its earlier value.
  InRect(left, right, g_NavalSpriteSets, g_SelectedNavalSet, [&](float s) {
    sUnitSpriteSet& set = *g_SelectedNavalSet;
    const uint8_t bar = set.valid[kNavalBar];
    set.valid[kNavalBar] = 0;
    DrawCounter(left / s, top / s, kRectDepth, false, 0);
    set.valid[kNavalBar] = bar;
  });
}
