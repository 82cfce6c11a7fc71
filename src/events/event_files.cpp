// Reading a scenario's event files: the list, each XML document, the checks
// of every comparison and effect in them, and the events built from them.
// A file the game cannot use ends loading with a log line naming it; nothing
// a file holds is ever used as a format or a path outside the data folder.
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "events/event_manager.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "world/game.h"

namespace {

// The line every refused file ends with, after the line that says why.
[[noreturn]] void RefuseEventFile(const std::wstring& shown) {
  LogF(L"ERROR initializing events from file %s. Exiting...", shown);
  tables::FatalLoadExit();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::wstring TrimWide(std::wstring_view s) {
  constexpr std::wstring_view kBlanks = L" \t\r\n\v\f";
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::wstring_view::npos) return {};
  return std::wstring(s.substr(first, s.find_last_not_of(kBlanks) - first + 1));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A listed event file must stay inside the game's data folder: a relative
// path whose first folder is data, without any "..". A drive or an absolute
// path never starts with data.
bool IsInsideDataFolder(std::string_view path) {
  const std::string normalised = files::NormalizeSlashes(path);
  std::string_view rest = normalised;
  bool first = true;
  size_t components = 0;
  while (true) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (first && !EqualsIgnoringCase(part, "data")) return false;
    if (part == "..") return false;
    if (!part.empty()) ++components;
    first = false;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return components >= 2;
}

bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 127; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// Past an "<?xml" declaration as the parser reads one: its version, encoding
// and standalone values may be quoted and hold '>', anything else ends at a
// blank or '>'. npos where the parser would give up.
size_t SkipDeclaration(std::string_view xml, size_t i) {
  constexpr size_t npos = std::string_view::npos;
  i += 5;
  while (i < xml.size()) {
    if (xml[i] == '>') return i + 1;
    while (i < xml.size() && IsBlank(xml[i])) ++i;
    const std::string_view rest = xml.substr(i);
    if (StartsWithIgnoringCase(rest, "version") || StartsWithIgnoringCase(rest, "encoding") ||
        StartsWithIgnoringCase(rest, "standalone")) {
      while (i < xml.size() && IsNameChar(static_cast<unsigned char>(xml[i]))) ++i;
      while (i < xml.size() && IsBlank(xml[i])) ++i;
      if (i >= xml.size() || xml[i] != '=') return npos;
      for (++i; i < xml.size() && IsBlank(xml[i]);) ++i;
      if (i < xml.size() && (xml[i] == '"' || xml[i] == '\'')) {
        const size_t close = xml.find(xml[i], i + 1);
        if (close == npos) return npos;
        i = close + 1;
      } else {
        while (i < xml.size() && !IsBlank(xml[i]) && xml[i] != '/' && xml[i] != '>') {
          if (xml[i] == '"' || xml[i] == '\'') return npos;
          ++i;
        }
      }
    } else {
      while (i < xml.size() && xml[i] != '>' && !IsBlank(xml[i])) ++i;
    }
  }
  return npos;
}

// How deep the elements of an XML text nest, counted as the parser will meet
// them or deeper: comments, CDATA sections, declarations and end tags hold
// no element, quoted attribute values may hold '<' and '>'. The text must be
// valid UTF-8, so that the parser steps over no '<' inside a character.
// Counting stops once `limit` is passed, so a hostile file costs one pass.
int ElementDepth(std::string_view xml, int limit) {
  constexpr size_t npos = std::string_view::npos;
  int depth = 0, deepest = 0;
  size_t i = 0;
  const auto skipPast = [&](std::string_view end, size_t from) {
    const size_t at = xml.find(end, from);
    return at == npos ? npos : at + end.size();
  };
  while ((i = xml.find('<', i)) != npos) {
    const std::string_view rest = xml.substr(i);
    if (rest.starts_with("<!--")) {
      i = skipPast("-->", i + 4);
    } else if (rest.starts_with("<![CDATA[")) {
      i = skipPast("]]>", i + 9);
    } else if (rest.starts_with("</")) {
      depth = std::max(0, depth - 1);
      i = skipPast(">", i + 2);
    } else if (StartsWithIgnoringCase(rest, "<?xml")) {
      i = SkipDeclaration(xml, i);
    } else if (rest.size() < 2 || !IsNameStart(static_cast<unsigned char>(rest[1]))) {
      // Other "<!" and "<?" forms and a stray '<' are read to the next '>'.
      i = skipPast(">", i + 1);
    } else {
      // A start tag, to its '>' outside quoted values; "/>" closes it at once.
      size_t j = i + 1;
      char quote = 0, last = 0;
      for (; j < xml.size(); ++j) {
        const char c = xml[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = last = c;
        } else if (c == '>') {
          break;
        } else if (!IsBlank(c)) {
          last = c;
        }
      }
      if (last != '/' || j == xml.size()) {
        deepest = std::max(deepest, ++depth);
        if (deepest > limit) return deepest;
      }
      i = j == xml.size() ? npos : j + 1;
    }
    if (i == npos) break;
  }
  return deepest;
}

// Line ends as a file written on either system reads: CR LF and a lone CR
// become LF, so the parser counts lines as an editor shows them.
void NormaliseLineEnds(std::string& bytes) {
  size_t to = bytes.find('\r');
  if (to == std::string::npos) return;
  for (size_t from = to; from < bytes.size(); ++from) {
    if (bytes[from] == '\r') {
      bytes[to++] = '\n';
      if (from + 1 < bytes.size() && bytes[from + 1] == '\n') ++from;
    } else {
      bytes[to++] = bytes[from];
    }
  }
  bytes.resize(to);
}

// Well-formed UTF-8 without overlong forms, surrogates or values past
// U+10FFFF: what decoding and encoding again would leave as it is.
bool IsCleanUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    uint32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    static constexpr uint32_t kLowest[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kLowest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

bool ReadInt(const char* value, int& out) { return value && tables::ParseLeadingInt(value, &out); }

double ReadNumber(const char* value) {
  double v = 0.0;
  return value && tables::ParseLeadingDouble(value, &v) ? v : kEventDoubleNotSet;
}

// "param0" .. "param9" give 0..9 and "paramString0" .. "paramString3" give
// 0..3 through `index`; the kind of name, or none.
enum class eParamName { kNone, kNumber, kString };
eParamName ParamName(const char* name, int& index) {
  if (std::strncmp(name, "param", 5) != 0) return eParamName::kNone;
  const char* rest = name + 5;
  eParamName kind = eParamName::kNumber;
  int count = kEventParamCount;
  if (std::strncmp(rest, "String", 6) == 0) {
    rest += 6;
    kind = eParamName::kString;
    count = kEventStringCount;
  }
  if (rest[0] < '0' || rest[0] >= '0' + count || rest[1] != '\0') return eParamName::kNone;
  index = rest[0] - '0';
  return kind;
}

// A required int attribute of <event>.
int RequiredEventInt(const TiXmlElement& element, const char* name, const wchar_t* wideName) {
  int value = 0;
  if (!ReadInt(element.Attribute(name), value)) {
    LogF(L"ERROR: <event> at line %i has no %s attribute or it's not an integer!", element.Row(), wideName);
    tables::FatalLoadExit();
  }
  return value;
}

// A date element: day, month and year, all required.
void ReadDate(const TiXmlElement& element, const wchar_t* elementName, int& day, int& month, int& year) {
  static constexpr const char* kParts[3] = {"day", "month", "year"};
  static constexpr const wchar_t* kWideParts[3] = {L"day", L"month", L"year"};
  int* fields[3] = {&day, &month, &year};
  for (int i = 0; i < 3; ++i) {
    if (!ReadInt(element.Attribute(kParts[i]), *fields[i])) {
      LogF(L"ERROR: <%s> at line %i has no '%s' attribute or it's not an integer!", elementName, element.Row(),
           kWideParts[i]);
      tables::FatalLoadExit();
    }
  }
}

// The attributes are read in one pass; a name given twice keeps its first
// value, as a lookup by name finds it.
void ParseOperand(const TiXmlElement& element, sEventOperand& operand) {
  operand = sEventOperand();
  operand.line = element.Row();
  bool method = false, constant = false;
  uint32_t params = 0;
  for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    const char* name = a->Name();
    int index = 0;
    if (!method && std::strcmp(name, "method") == 0) {
      method = true;
      cEventManager::ConvertEventText(a->Value(), operand.method);
    } else if (!constant && std::strcmp(name, "constValue") == 0) {
      constant = true;
      operand.constValue = ReadNumber(a->Value());
    } else if (ParamName(name, index) == eParamName::kNumber && !(params & (1u << index))) {
      params |= 1u << index;
      operand.param[index] = ReadNumber(a->Value());
    }
  }
}

int GameCountryCount() { return g_Game ? static_cast<int>(g_Game->countries.size()) : 0; }

}  // namespace

void cEventManager::ConvertEventText(const char* narrow, std::wstring& out) {
  out.clear();
  if (!narrow || !*narrow) return;
  if (const cTextBase::sText* entry = TextBase().FindText(narrow)) {
    out = TrimWide(entry->text);
    return;
  }
  out = text::Utf8ToWide(narrow);
}

void cEventManager::LoadEventFiles(const std::string& scenarioName) {
  LogLine(L"Initializing XML events file");
  const std::wstring listPath = L"data\\scenarios\\" + text::Cp1250ToWide(scenarioName) + L"\\event_files.txt";
  documents.clear();
  std::vector<std::string> lines;
  // No list: a scenario without events.
  if (!files::ReadLines(text::WideToUtf8(listPath), lines)) return;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string_view line = lines[n];
    if (n == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    // Blanks around a name are no part of it, as on the system the lists were written on.
    line = TrimBlanks(line);
    if (line.empty() || line[0] == ';') continue;
    const std::wstring shown = text::Utf8ToWide(line);
    if (!IsInsideDataFolder(line)) {
      LogF(L"ERROR: event file %s is not a relative path inside the data folder", shown);
      RefuseEventFile(shown);
    }
    std::string bytes;
    if (!files::ReadAll(line, bytes)) {
      LogF(L"ERROR: event file %s cannot be read", shown);
      RefuseEventFile(shown);
    }
    // Bad sequences become U+FFFD here rather than in each text: the parser
    // steps over a character's bytes whole, and a cut one could hide a '<'.
    if (!IsCleanUtf8(bytes)) bytes = text::WideToUtf8(text::Utf8ToWide(bytes));
    // The parser descends once per level: a file nested deeper than any
    // event needs is refused before it can exhaust the stack.
    if (ElementDepth(bytes, kMaxEventXmlDepth) > kMaxEventXmlDepth) {
      LogF(L"ERROR: the elements of event file %s nest deeper than %i levels", shown, kMaxEventXmlDepth);
      RefuseEventFile(shown);
    }
    NormaliseLineEnds(bytes);
    // Room for the parser's look ahead at the end.
    bytes.append(4, '\0');
    auto document = std::make_unique<TiXmlDocument>(std::string(line));
    document->Parse(bytes.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document->Error()) {
      LogF(L"ERROR: event file %s: %s at line %i, column %i", shown, text::Utf8ToWide(document->ErrorDesc()),
           document->ErrorRow(), document->ErrorCol());
      RefuseEventFile(shown);
    }
    documents.push_back(std::move(document));
  }
}

void cEventManager::ValidateEventFiles() {
  validationExpressions.clear();
  validationEffects.clear();
  LogLine(L"Validation of events XML file. Searching for expressions...");
  // The trace of what was found goes to the log in one piece: a large file
  // holds tens of thousands of comparisons and effects.
  std::vector<std::wstring> trace;
  for (const auto& document : documents) FindExpressions(*document, trace);
  ConsoleLog().WriteLines(trace);
  for (sEventExpression& expression : validationExpressions) {
    // All three run, so every fault of the comparison is logged.
    const bool left = expression.left.Validate();
    const bool right = expression.right.Validate();
    const bool op = expression.ValidateOperator();
    if (!left || !right || !op) {
      LogLine(L"CRITICAL: Expression was incorrect. Terminating program. See errors above.");
      tables::FatalLoadExit();
    }
  }
  LogLine(L"Validation of events XML file. Searching for effects...");
  trace.clear();
  for (const auto& document : documents) FindEffects(*document, trace);
  ConsoleLog().WriteLines(trace);
  for (sEventEffect& effect : validationEffects) {
    if (!effect.Validate()) {
      LogF(L"CRITICAL: Effect at line %i is not correct. See error messages above. Exiting...", effect.line);
      tables::FatalLoadExit();
    }
  }
}

void cEventManager::LoadAllEvents() {
  LogLine(L"*****************************");
  LogLine(L"*LOADING ALL EVENTS FROM DOM*");
  LogLine(L"*****************************");
  events.clear();
  int highestId = -1;
  for (const auto& document : documents) LoadEventsFromDocument(*document, highestId);
  LogF(L"Reserving memory for event bool vector... Max no. of events is %d, event with ID higher than %d will "
       L"crash...",
       kMaxEventId, kMaxEventId);
  if (highestId != -1 && (highestId < 0 || highestId > kMaxEventId)) {
    LogF(L"ERROR: maxID = %d (have to be >= 0 && <= %d", highestId, kMaxEventId);
    tables::FatalLoadExit();
  }
  checkedFlags.assign(static_cast<size_t>(highestId + 1), false);
  ClearCheckedFlags();
  LogLine(L"*****************************");
  LogLine(L"*  FINISHED LOADING EVENTS  *");
  LogLine(L"*****************************");
}

void cEventManager::LoadEventsFromDocument(const TiXmlDocument& document, int& highestId) {
  const TiXmlElement* root = document.RootElement();
  if (!root) return;
  for (const TiXmlElement* element = root->FirstChildElement("event"); element;
       element = element->NextSiblingElement("event")) {
    cEvent event;
    BuildEvent(*element, event);
    highestId = std::max(highestId, event.eventID);
    events.push_back(std::move(event));
  }
}

void cEventManager::BuildEvent(const TiXmlElement& element, cEvent& event) {
  const int countryCount = GameCountryCount();
  const int line = element.Row();
  event.eventID = RequiredEventInt(element, "eventID", L"eventID");
  LogF(L"Loading event id=%i at line %i", event.eventID, line);
  // The checked flags are indexed by id.
  if (event.eventID < 0) {
    LogF(L"ERROR: <event> at line %i has eventID %i (have to be >= 0 && <= %d)", line, event.eventID,
         kMaxEventId);
    tables::FatalLoadExit();
  }
  event.countryID = RequiredEventInt(element, "countryID", L"countryID");
  event.visibleByPlayer = RequiredEventInt(element, "visibleByPlayer", L"visibleByPlayer");
  event.oneTimeChecking = RequiredEventInt(element, "oneTimeChecking", L"oneTimeChecking");
  // The events check looks the owner up among the countries.
  if (event.countryID < 1 || event.countryID > countryCount) {
    LogF(L"ERROR: <event> at line %i has countryID %i, which names no country (1..%i)", line, event.countryID,
         countryCount);
    tables::FatalLoadExit();
  }
  if (!ReadInt(element.Attribute("enableInPbem"), event.enableInPbem)) event.enableInPbem = 1;

  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    const std::string& name = child->ValueStr();
    if (name == "title") {
      ConvertEventText(child->GetText(), event.title);
    } else if (name == "description") {
      ConvertEventText(child->GetText(), event.description);
    } else if (name == "image") {
      ConvertEventText(child->GetText(), event.image);
    } else if (name == "beginDate") {
      ReadDate(*child, L"beginDate", event.beginDay, event.beginMonth, event.beginYear);
    } else if (name == "endDate") {
      ReadDate(*child, L"endDate", event.endDay, event.endMonth, event.endYear);
    } else if (name == "condition") {
      // A later condition replaces an earlier one, as a later title does.
      event.condition = sEventCondition();
      for (const TiXmlElement* top = child->FirstChildElement(); top; top = top->NextSiblingElement()) {
        if (top->ValueStr() == "and" || top->ValueStr() == "or") {
          ParseCondition(*top, event.condition);
          break;
        }
      }
    } else if (name == "options") {
      for (const TiXmlElement* o = child->FirstChildElement("option"); o; o = o->NextSiblingElement("option")) {
        sEventOption option;
        if (!ReadInt(o->Attribute("optionID"), option.optionID)) option.optionID = -1;
        if (!ReadInt(o->Attribute("chanceAI"), option.chanceAI)) option.chanceAI = -1;
        for (const TiXmlElement* part = o->FirstChildElement(); part; part = part->NextSiblingElement()) {
          if (part->ValueStr() == "description") {
            ConvertEventText(part->GetText(), option.description);
          } else if (part->ValueStr() == "tooltip") {
            ConvertEventText(part->GetText(), option.tooltip);
          } else if (part->ValueStr() == "effects") {
            for (const TiXmlElement* e = part->FirstChildElement("effect"); e;
                 e = e->NextSiblingElement("effect")) {
              option.effects.emplace_back();
              ParseEffect(*e, option.effects.back());
            }
          }
        }
        event.options.push_back(std::move(option));
      }
    }
  }
}

void cEventManager::ParseCondition(const TiXmlElement& element, sEventCondition& condition) {
  condition.combine = element.ValueStr() == "and" ? sEventCondition::kAll : sEventCondition::kAny;
  // Comparisons first, then nested conditions, whatever the order in the file.
  for (const TiXmlElement* e = element.FirstChildElement("expression"); e; e = e->NextSiblingElement("expression")) {
    condition.expressions.emplace_back();
    ParseExpression(*e, condition.expressions.back());
  }
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    if (child->ValueStr() != "and" && child->ValueStr() != "or") continue;
    condition.subConditions.emplace_back();
    ParseCondition(*child, condition.subConditions.back());
  }
}

void cEventManager::ParseExpression(const TiXmlElement& element, sEventExpression& expression) {
  // A missing operand or operator is reported at the comparison's own line.
  expression = sEventExpression();
  expression.left.line = expression.right.line = expression.operatorLine = element.Row();
  for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    const std::string& name = child->ValueStr();
    if (name == "leftOperand") {
      ParseOperand(*child, expression.left);
    } else if (name == "rightOperand") {
      ParseOperand(*child, expression.right);
    } else if (name == "operator") {
      expression.operatorLine = child->Row();
      ConvertEventText(child->Attribute("value"), expression.operatorText);
    }
  }
}

void cEventManager::ParseEffect(const TiXmlElement& element, sEventEffect& effect) {
  effect = sEventEffect();
  effect.line = element.Row();
  bool method = false;
  uint32_t seen = 0;  // numbers in the low bits, strings above them
  for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    const char* name = a->Name();
    int index = 0;
    if (!method && std::strcmp(name, "method") == 0) {
      method = true;
      ConvertEventText(a->Value(), effect.method);
      continue;
    }
    switch (ParamName(name, index)) {
      case eParamName::kNumber:
        if (!(seen & (1u << index))) effect.param[index] = ReadNumber(a->Value());
        seen |= 1u << index;
        break;
      case eParamName::kString:
        if (!(seen & (1u << (16 + index)))) ConvertEventText(a->Value(), effect.paramString[index]);
        seen |= 1u << (16 + index);
        break;
      case eParamName::kNone:
        break;
    }
  }
}

void cEventManager::FindExpressions(const TiXmlNode& node, std::vector<std::wstring>& trace) {
  for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
    const TiXmlElement* element = child->ToElement();
    if (element && element->ValueStr() == "expression") {
      trace.push_back(L"<expression> found at row " + std::to_wstring(element->Row()));
      validationExpressions.emplace_back();
      ParseExpression(*element, validationExpressions.back());
    } else {
      FindExpressions(*child, trace);
    }
  }
}

void cEventManager::FindEffects(const TiXmlNode& node, std::vector<std::wstring>& trace) {
  for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
    const TiXmlElement* element = child->ToElement();
    if (element && element->ValueStr() == "effect") {
      trace.push_back(L"<effect> found at row " + std::to_wstring(element->Row()));
      validationEffects.emplace_back();
      ParseEffect(*element, validationEffects.back());
    } else {
      FindEffects(*child, trace);
    }
  }
}
