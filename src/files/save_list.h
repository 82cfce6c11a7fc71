// The folders under data\save (and data\pbem) as the lists of saved games
// show them: one entry per folder whose Info.ini loads, with what a row
// needs from it. The scenario menu's load tabs and the save dialog share it.
#pragma once

#include <string>
#include <vector>

struct sSavedGameEntry {
  std::wstring folder;        // the folder's own name
  std::wstring pathFormat;    // "root\folder\%s", for the table readers
  std::wstring scenarioName;  // the language's "General_<code>/Name"
  int turn = 1;               // "Save/Turn"
  std::wstring date;          // "Save/Date"
};

// The path format of a folder under a root ("%s" for the file name); a '%'
// in the folder's name is doubled so that no file name can disturb it.
std::wstring SaveFolderPathFormat(const wchar_t* root, const std::wstring& folder);
// The sub-folders of a root that are not hidden, in name order.
std::vector<std::wstring> ListSubFolders(const wchar_t* root);
// Those that are hidden, their names beginning with a dot, in name order.
std::vector<std::wstring> ListHiddenSubFolders(const wchar_t* root);
// Every folder of the root that is one safe folder name and whose Info.ini
// loads, in name order; the others are left out (an unsafe name is logged).
std::vector<sSavedGameEntry> ReadSavedGameList(const wchar_t* root);
