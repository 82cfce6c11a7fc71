// The research dialog.
#include "ui/research_dialog.h"

#include <string>

#include "gui/button_controls.h"
#include "gui/control.h"
#include "gui/edit_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "world/country.h"
#include "world/game.h"
#include "world/unit.h"

namespace {

// Layout rows of the title, the six column templates and Close. Each template is repeated once per
// row at an offset from it.
enum : int { kTitle = 792, kNameTemplate = 794, kLevelTemplate = 795, kInvestmentTemplate = 796,
             kProgressTemplate = 797, kPriceTemplate = 798, kInvestTemplate = 799, kClose = 800 };
// Per-row control ids are a base plus the row index 0 to 5, so row k's price field is 1040 + k.
// OnGuiEvent recovers the row clicked as controlId - kInvest.
enum : int { kNames = 1000, kLevels = 1010, kInvestments = 1020, kProgress = 1030, kPrices = 1040, kInvest = 1050 };
// The first cell of the strip of investment pictures.
constexpr int kStripRow = 13;
// A field holds at most this many investments. The strip has one cell for each count from 0 to 3,
// and UpdateResearch refuses a fourth.
constexpr int kMaxInvestments = 3;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// An id outside the layout table gets a zeroed entry rather than an index past the table's end.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

template <typename T>
T* Find(const CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

// Cells stack downward from the strip's first cell, one cell height apart. With y 100 and height
// 20, count 2 gives top 140 and bottom 160.
RECT StripCell(int count) {
  const sGuiLayoutEntry& s = Row(kStripRow);
  return RECT{s.x, s.y + count * s.height, s.x + s.width, s.y + (count + 1) * s.height};
}

// A missing field is skipped, so a row whose edit box failed to build stays blank.
void SetField(const CDXUTDialog& dialog, int id, const std::wstring& text) {
  if (auto* field = Find<CDXUTEditBox>(dialog, id, kControlEditBox)) field->SetContents(text.c_str());
}

}  // namespace

cDialogResearchu::cDialogResearchu()
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, -1, 0, 0, 0, 0) {
  // Every figure and purchase is for the country in control at opening; without one,
  // UpdateResearch returns early and the rows keep their placeholders.
  country = g_Game ? g_Game->controller.country : nullptr;
  if (!country) LogLine(L"ERROR: the research dialog was opened without an acting country");

  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text("research_title"), &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = 5;
  }
  static const char* const kNameKeys[kRows] = {"research_artillery",  "research_tanks",    "research_aircraft",
                                                "research_submarines", "research_warships", "research_nuclear"};
  Texture* gui = dialog.TextureOfSlot(0);
  for (int k = 0; k < kRows; ++k) {
    // Fields stand one row below their template, the invest buttons on it.
    auto fieldAt = [k](int templateRow, int* x, int* y, int* w, int* h) {
      // With template y 50 and height 20, row 0 sits at 80 and row 1 at 110, leaving a 10-pixel
      // gap between rows.
      const sGuiLayoutEntry& t = Row(templateRow);
      *x = t.x;
      *y = t.y + (k + 1) * (t.height + 10);
      *w = t.width;
      *h = t.height;
    };
    auto field = [&](int id, int templateRow, const wchar_t* text, const wchar_t* hint) {
      int x, y, w, h;
      fieldAt(templateRow, &x, &y, &w, &h);
      CDXUTEditBox* edit = nullptr;
      // A field that fails to build is left out. The fields only display values and are disabled;
      // UpdateResearch fills them.
      if (FAILED(dialog.AddEditBoxAt(id, text, x, y, w, h, false, &edit)) || !edit) return;
      edit->SetHint(hint);
      edit->Enable(false);
    };
    const std::string nameKey = kNameKeys[k];
    field(kNames + k, kNameTemplate, Text(nameKey.c_str()), Text((nameKey + "_hint").c_str()));
    field(kLevels + k, kLevelTemplate, L"-", Text("research_technology_level_hint"));
    int x, y, w, h;
    fieldAt(kInvestmentTemplate, &x, &y, &w, &h);
    CDXUTImage* image = nullptr;
    // Every row starts on the strip's first cell; UpdateResearch moves it to the cell for the
    // current count.
    if (SUCCEEDED(dialog.AddImageAt(kInvestments + k, gui, StripCell(0), x, y, w, h, 0, false, &image)) && image) {
      image->Enable(true);  // so that its hint shows
      image->SetHint(Text("research_investment_hint"));
    }
    field(kProgress + k, kProgressTemplate, L"-", Text("research_progress_hint"));
    field(kPrices + k, kPriceTemplate, L"-", Text("research_price_hint"));
    const sGuiLayoutEntry& b = Row(kInvestTemplate);
    CDXUTButton* invest = nullptr;
    if (SUCCEEDED(dialog.AddButtonAt(kInvest + k, Text("research_invest"), b.x, b.y + k * (b.height + 10), b.width,
                                     b.height, 0, false, &invest)) &&
        invest)
      invest->SetHint(Text("research_invest_hint"));
  }
  dialog.AddButtonFromLayout(kClose, Text("research_close"), Text("research_close_hint"));
  // The rows are filled before the dialog is shown, so no placeholder appears when a country is
  // present.
  UpdateResearch();
  dialog.SetVisible(true);
}

void cDialogResearchu::UpdateResearch() {
  // Every price starts at -1, so the doctrine, an unpriced field and a dialog without a country
  // all show "-" and no price.
  for (float& p : researchPrices) p = -1.0f;
  if (!country) return;
  const sRulesConstants& r = country->rules;
  for (int t = 0; t < cCountry::kTechFields; ++t) {
    if (t == cCountry::kDoctrine) continue;
    const int threshold = r.Int(88, 2 + t);
    if (threshold == 0) {
      WarnOnce(text::Format(L"research field %d needs no progress for a level: its investments have no price", t));
      continue;
    }
    // The price falls as progress is made. A threshold of 100, progress 40 and a full price of 50
    // give (100 - 40) * 50 / 100 = 30.
    const float full = r.Float(90, 2 + t);
    researchPrices[t] =
        static_cast<float>(threshold - country->techProgress[t]) * full / static_cast<float>(threshold);
  }
  static const char* const kCountHints[] = {"research_investment_level0_hint", "research_investment_level1_hint",
                                            "research_investment_level2_hint", "research_investment_level3_hint"};
  for (int k = 0; k < kRows; ++k) {
    const int t = kRowTechnology[k];
    const int count = country->techInvestment[t];
    const int threshold = r.Int(88, 2 + t);
    const float price = researchPrices[t];
    SetField(dialog, kLevels + k, text::Format(L"%i", country->techLevel[t]));
    if (auto* image = Find<CDXUTImage>(dialog, kInvestments + k, kControlImage)) {
      // A count outside 0 to 3 leaves the picture and hint as they were, since no cell or text
      // exists for it.
      if (count >= 0 && count <= kMaxInvestments) {
        image->sourceRect = StripCell(count);
        image->SetHint(Text(kCountHints[count]));
      }
    }
    SetField(dialog, kProgress + k, text::Format(L"%i/%i", country->techProgress[t], threshold));
    SetField(dialog, kPrices + k, price < 0.0f ? std::wstring(L"-") : text::Format(Text("%.0f_pp"), price));

    CDXUTControl* invest = dialog.FindControl(kInvest + k);
    if (!invest) continue;
    std::wstring refusal;
    // The checks run in order and the first that applies gives the hint: the level cap from the
    // rules, then the investment limit, then an unpriced field, then too few points.
    if (country->techLevel[t] >= r.Int(89, 2 + t)) {
      refusal = Text("research_invest_hint_max_level_reached");
    } else if (count > kMaxInvestments - 1) {
      refusal = Text("research_invest_hint_max_investment");
    } else if (price < 0.0f) {
      refusal = L"-";
    } else if (country->productionPoints < static_cast<double>(price)) {
      refusal = FormatCountedTextOf("research_invest_hint_not_enough_pp", price, price);
    }
    // Only an empty refusal enables the button; OnGuiEvent checks the enabled state again before
    // buying.
    invest->Enable(refusal.empty());
    invest->SetHint(refusal.empty() ? Text("research_invest_hint") : refusal.c_str());
  }
}

void cDialogResearchu::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  if (controlId == kClose) {
    CloseTopDialogs(1);
    return;
  }
  if (controlId < kInvest || controlId >= kInvest + kRows || !country) return;
  CDXUTControl* invest = dialog.FindControl(controlId);
  const int t = kRowTechnology[controlId - kInvest];
  // A disabled button or an unpriced field buys nothing, so the refusals set by UpdateResearch
  // also hold here.
  if (!invest || !invest->IsEnabled() || researchPrices[t] < 0.0f) return;
  {
    // Both changes are made under one game lock, so code that takes the same lock sees neither
    // change or both.
    cGameLockGuard lock(__FILE__, __LINE__);
    country->ChangeProductionPoints(-static_cast<double>(researchPrices[t]));
    ++country->techInvestment[t];
  }
  // The rows are rebuilt so the new count, the lower points and any refusal that now applies show
  // at once.
  UpdateResearch();
}

void cDialogResearchu::OnKeyboard(UINT key, bool keyDown, bool) {
  ClickDialogButtonForKey(dialog, key, keyDown, kClose, kClose);
}
