// The game's turn reports: every rule that has news for a country files one
// here, stamped with the date and turn, and the reports dialog reads them back
// by country and type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sReport {
  int32_t type = 0;
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t turn = 0;
  int32_t country = 0;
  int32_t flag = 1;
  std::wstring text;
};

class cReportManager {
public:
  // Stamps the report with the game's date and turn and appends a copy;
  // returns its position in filing order.
  int AddReport(const sReport& report);
  // Empties `out`, then copies every report of that country and type into
  // it, in filing order.
  void GetReports(std::vector<sReport>& out, int countryId, int type) const;
  int GetCount() const { return static_cast<int>(reports_.size()); }
  const std::vector<sReport>& Reports() const { return reports_; }

  // Writes "<folder>\reports.dat" (folder without a trailing backslash);
  // false, with an ERROR line, when the file could not be written whole.
  bool Save(const std::wstring& folder) const;
  // Reads reports.dat of a saved game's folder format ("%s" for the file
  // name) into the emptied list. A file that cannot be read ends loading; a
  // wrong magic gives no reports; a count or length the file cannot hold
  // ends the list at the last whole record.
  void Load(const std::wstring& folderFormat);
  // The file's bytes for the list, and the list back from bytes (false when
  // the magic is wrong).
  static std::string Encode(const std::vector<sReport>& reports);
  static bool Decode(std::string_view bytes, std::vector<sReport>& out);

private:
  std::vector<sReport> reports_;
};
