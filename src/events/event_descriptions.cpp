// Plain-text listings of a scenario's event files, a scenario author's aid:
// every event with its owner, flags, dates, condition tree and options, and
// each effect with the XML line it came from.
#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "events/event_manager.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game.h"

namespace {

// The indentation of the condition being described: two blanks per level of
// nesting. Descriptions are written on the main thread only.
std::wstring DescriptionIndent;

const wchar_t* YesNo(int flag) { return flag ? L"Yes" : L"No"; }

bool EndsWithXml(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view ext = path.substr(path.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'x' && (ext[2] | 0x20) == 'm' && (ext[3] | 0x20) == 'l';
}

// The title as a text key: a key's text when there is one, the title itself
// otherwise. The lookup adds nothing to the text base.
std::wstring TitleText(const std::wstring& title) {
  std::string key;
  key.reserve(title.size());
  for (wchar_t c : title) key.push_back(static_cast<char>(c));
  if (const cTextBase::sText* entry = TextBase().FindText(key)) return entry->text;
  return title;
}

std::wstring CountryName(int id) {
  const cCountry* country = g_Game ? g_Game->GetCountry(id) : nullptr;
  return country ? country->name : std::wstring();
}

}  // namespace

std::wstring sEventExpression::Describe() const { return left.method; }

std::wstring sEventCondition::Describe() const {
  const std::wstring separator =
      text::Format(L"\n%s%s\n%s", DescriptionIndent, combine == kAny ? L"OR" : L"AND", DescriptionIndent);
  std::wstring out;
  DescriptionIndent += L"  ";
  for (const sEventCondition& sub : subConditions) {
    out += sub.Describe();
    out += separator;
  }
  DescriptionIndent.resize(DescriptionIndent.size() - 2);
  for (size_t i = 0; i < expressions.size(); ++i) {
    out += expressions[i].Describe();
    if (i + 1 < expressions.size()) out += separator;
  }
  out += L"\n";
  return out;
}

std::wstring sEventEffect::Describe() const {
  std::wstring out = method + L"(";
  const size_t opened = out.size();
  for (double value : param) {
    if (value == kEventDoubleNotSet) break;
    out += text::Format(L"%.0f, ", value);
  }
  for (const std::wstring& value : paramString) {
    if (value.empty()) break;
    out += text::Format(L"\"%s\", ", value);
  }
  if (out.size() > opened) out.resize(out.size() - 2);
  out += text::Format(L")  #line: %i\n", line);
  return out;
}

std::wstring sEventOption::Describe() const {
  std::wstring out = text::Format(L"\n----------\nOption: %s\nTooltip: %s\nID: %i\nAI chance: %i%%\nEffects:\n",
                                  description, tooltip, optionID, chanceAI);
  for (const sEventEffect& effect : effects) out += effect.Describe();
  return out;
}

std::wstring cEvent::Describe() const {
  // The end of a range is printed as stored, also when only the begin is set.
  const std::wstring time =
      beginDay == kEventIntNotSet
          ? std::wstring(L"all the time")
          : text::Format(L"%i-%i-%4i to %2i-%2i-%2i", beginDay, beginMonth, beginYear, endDay, endMonth, endYear);
  std::wstring out = text::Format(
      L"\n-------------------------------------------------\nTitle: %s (%s)\nID: %i\nCountry: %s (ID = %i)\n"
      L"Visible by player: %s\nOne time checking only: %s\nTime of possible occurence: %s\n\nConditions:\n",
      TitleText(title), title, eventID, CountryName(countryID), countryID, YesNo(visibleByPlayer),
      YesNo(oneTimeChecking), time);
  DescriptionIndent.clear();
  out += condition.Describe();
  for (const sEventOption& option : options) out += option.Describe();
  out += L"\n\n";
  return out;
}

void cEventManager::DescribeAllEvents() {
  for (const auto& document : documents) DescribeEventsOfDocument(*document);
}

void cEventManager::DescribeEventsOfDocument(const TiXmlDocument& document) {
  // The document keeps the path as event_files.txt lists it, which loading
  // has confined to the data folder; the listing goes beside it.
  const std::string& listed = document.ValueStr();
  if (!EndsWithXml(listed)) {
    LogF(L"WARNING: event file %s does not end in .xml; no description is written for it", text::Utf8ToWide(listed));
    return;
  }
  const std::string path = listed.substr(0, listed.size() - 4);
  std::FILE* f = files::Open(path, "wb");
  if (!f) {
    LogF(L"WARNING: the events description %s cannot be opened for writing; it is skipped", text::Utf8ToWide(path));
    return;
  }
  bool written = true;
  if (const TiXmlElement* root = document.RootElement()) {
    for (const TiXmlElement* element = root->FirstChildElement("event"); element;
         element = element->NextSiblingElement("event")) {
      cEvent event;
      BuildEvent(*element, event);
      // Text lines end in CR LF, as in every other text file of the game.
      std::string bytes;
      for (char c : text::WideToUtf8(event.Describe())) {
        if (c == '\n') bytes += '\r';
        bytes += c;
      }
      written = written && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
  }
  if (std::fclose(f) != 0 || !written) LogF(L"WARNING: writing the events description %s failed", text::Utf8ToWide(path));
}
