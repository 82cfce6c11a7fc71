// convoys.csv: the convoys of every country, read at load and written by a save.
#include "units/convoy_manager.h"

#include "shell/console_log.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "world/city.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

constexpr size_t kConvoyFields = 6;

// The check of one end of a convoy; the log line names the convoy and node.
void CheckPortNode(const cGame& game, const sConvoy& c, int nodeId, const wchar_t* end) {
  const sWezelGrafuMorz* node = game.seaGraph.GetNode(nodeId);
  if (!node) {
    LogF(L"ERROR: Convoy with ID=%i has %s sea node with ID=%i, there's no such sea node!", c.id, end, nodeId);
    tables::FatalLoadExit();
  }
  const sHex* hex = game.map && game.map->IsInside(node->mainHexX, node->mainHexY)
                        ? game.map->GetHex(node->mainHexX, node->mainHexY)
                        : nullptr;
  if (!hex || !hex->city || !hex->city->IsPort()) {
    LogF(L"ERROR: Convoy with ID=%i has %s sea node with ID=%i, there's no port city for this sea node!", c.id, end,
         nodeId);
    tables::FatalLoadExit();
  }
}

}  // namespace

void cConvoyManager::LoadConvoysCsv(const std::wstring& folderFormat) {
  const cGame* game = g_Game;
  const std::wstring path = tables::TablePath(folderFormat, L"convoys.csv");
  cCsvReader reader;
  tables::OpenTable(reader, path, {L"Otwieram plik z miastami ze sciezka..."});
  Clear();
  if (!game) return;
  const int countryCount = static_cast<int>(game->countries.size());
  convoys.resize(static_cast<size_t>(countryCount));
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < kConvoyFields) continue;
    const std::wstring where = L"convoys.csv line " + std::to_wstring(reader.RecordCount());
    sConvoy c;
    c.id = tables::FieldInt(reader.Field(0), where);
    c.owner = tables::FieldInt(reader.Field(1), where);
    c.type = tables::FieldInt(reader.Field(2), where);
    c.value = tables::FieldInt(reader.Field(3), where);
    c.departureNode = tables::FieldInt(reader.Field(4), where);
    c.destinationNode = tables::FieldInt(reader.Field(5), where);
    CheckPortNode(*game, c, c.departureNode, L"departure");
    CheckPortNode(*game, c, c.destinationNode, L"destination");
    if (c.owner < 1 || c.owner > countryCount) {
      LogF(L"ERROR: Convoy with ID=%i belongs to country ID=%i, there's no such country!", c.id, c.owner);
      tables::FatalLoadExit();
    }
    convoys[static_cast<size_t>(c.owner - 1)].push_back(c);
  }
}

bool cConvoyManager::SaveConvoysCsv(std::wstring_view folder) const {
  tables::cTableWriter w;
  if (!w.Open(tables::WriterPath(folder, L"convoys.csv"))) return false;
  w.Header(L"#Convoys");
  w.Header(L"#ID;Owner ID;Type [0=supplies 1=PP];Value (PP amount);Departure port ID;Destination port ID;");
  for (const auto& list : convoys) {
    for (const sConvoy& c : list) {
      w.NewLine();
      w.Int(c.id);
      w.Int(c.owner);
      w.Int(c.type);
      w.Int(c.value);
      w.Int(c.departureNode);
      w.Int(c.destinationNode);
    }
  }
  return w.Close();
}

void cConvoyManager::ExecuteCountryConvoys(int /*countryId*/, const TopographyGroups& /*groups*/,
                                           const SupplySources& /*sources*/) {
  // Asked for every country at every impulse: one line says it all.
  WarnOnce(L"convoys do not sail yet; every convoy waits in its port");
}
