// This machine's own files in data\pbem, beside the e-mail games' folders
// (repo.dat, repo_games.txt, handovers.txt): where they live, and the
// guards their line readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pbemfiles {

// More games than any machine plays: a file keeps the newest records up to
// this many, and the oldest go.
inline constexpr size_t kMostRecords = 10000;
// As repo.dat's name field holds them.
inline constexpr size_t kLongestName = 249;

// The file of this name in data\pbem, relative to the game folder; never a
// folder of the name.
std::string PathOf(std::wstring_view fileName);

// A game name as the files hold it: within repo.dat's field, with no
// control character and no ';', which ends a field.
bool IsRecordableName(std::wstring_view name);

// The whole file for its line reader; false, with a WARNING that ends with
// `whatFollows`, when it is larger than the most records with the longest
// names or cannot be read. A missing file reads as empty.
bool ReadWithinBound(const std::string& path, std::string& bytes, std::wstring_view whatFollows);

// Hands each line of the file's bytes to `take`, which keeps it and says
// true, or says false for a line that is no record. A UTF-8 byte-order mark
// before the first line is no part of it. The lines not taken are told in
// one WARNING: "N line(s) of <path>, the first line L, <areNot>; they are
// left out".
void TakeRecordLines(std::string_view bytes, const std::function<bool(const std::wstring& line)>& take,
                     const std::string& path, std::wstring_view areNot);

// How many of `count` records, read in the order they were written, are
// the oldest beyond the most a file keeps; a reader leaves them out with
// one WARNING, a writer drops them silently.
size_t OldestBeyondBound(size_t count, const std::string& path, bool reading);

// A file that could not be read whole is never written over from the part
// that was read: it is kept under a name of its own beside it, told in one
// WARNING, so that a new one can be begun. False, with an ERROR, when it
// could not be moved: then nothing may be written in its place.
bool SetAside(const std::string& path);

}  // namespace pbemfiles
