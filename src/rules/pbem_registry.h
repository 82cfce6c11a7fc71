// repo.dat: which player of each play-by-e-mail game sits at this machine,
// so that nobody plays a turn that is not his; beside it, repo_games.txt:
// which game of the name each record was made for (its stamp). No state:
// every call opens, uses and closes the files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class cCountry;
class cGame;

class cPbemRepository {
public:
  // Record size, and the name field's size in UTF-16 units (249 characters
  // and the terminating zero).
  static constexpr size_t kRecordSize = 504;
  static constexpr size_t kNameUnits = 250;
  // The file's name in data\pbem, beside the e-mail games' folders.
  static constexpr std::wstring_view kFileName = L"repo.dat";
  // Its companion: one "stamp;name" line a record of repo.dat; a record
  // without its line was made for a game begun before stamps (stamp 0).
  static constexpr std::wstring_view kStampsFileName = L"repo_games.txt";

  // Records that the player with this id plays the game of this stamp here.
  // False (with an ERROR line) when a file could not be written; the old
  // file stays.
  static bool SetLocalPlayer(int32_t playerId, std::wstring_view gameName, int64_t gameStamp = 0);
  // The recorded player of the game (of g_Game's stamp); a game not
  // recorded yet is recorded for the player whose seat the game stands at
  // (SeatToPlay), whose id is returned; 0, recording nothing, when it stands
  // at no player's seat.
  static int32_t GetLocalPlayer(std::wstring_view gameName);
  // The recorded player of the game, recording nothing; none when the game
  // is not recorded here. No player's number is 0: a record of 0 is none.
  static std::optional<int32_t> FindLocalPlayer(std::wstring_view gameName);
  // The same, only when the record was made for the game of this stamp: a
  // player recorded for an older game of the name is no player of this one.
  static std::optional<int32_t> FindLocalPlayer(std::wstring_view gameName, int64_t gameStamp);
  // The stamp of the game the name's record was made for; 0 when unknown.
  static int64_t RecordedStamp(std::wstring_view gameName);
  // The country of an e-mail player whose copy this is to play: the next
  // human country; when that is the dummy (a copy saved at an event of the
  // dummy's turn, which runs at the machine of the player who ended the
  // turn before it) or nobody, the last country an e-mail player ended his
  // turn with in this impulse. Never the dummy or a computer's country; null when no
  // player's country fits.
  static const cCountry* SeatToPlay(const cGame& game);

  // Where the registry and its companion live, relative to the game folder.
  static std::string Path();
  static std::string StampsPath();
};
