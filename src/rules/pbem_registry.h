// repo.dat: which player of each play-by-e-mail game sits at this machine,
// so that nobody plays a turn that is not his; beside it, repo_games.txt:
// which game of the name each record was made for (its stamp). No state:
// every call opens, uses and closes the files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/scenario_info.h"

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

  // Records that the player with this id plays here the game of this name
  // and stamp. Every writer passes the game's own stamp (0 only for a game
  // begun before stamps): the record holds for the game of that stamp only.
  // A file that could not be read whole is set aside first. False, with an
  // ERROR line, when the name is none the files can hold or a file could
  // not be written; the old files stay.
  static bool SetLocalPlayer(std::wstring_view gameName, int64_t gameStamp, int32_t playerId);
  // The player recorded here for the game of this name and stamp: none when
  // the record was made for another game of the name, when its number
  // names none of these players (no player's number is 0), or when repo.dat
  // cannot be read (with a WARNING).
  static std::optional<int32_t> FindLocalPlayer(std::wstring_view gameName, int64_t gameStamp,
                                                const std::vector<sPbemPlayer>& players);
  // The same for the game by its own name, stamp and players, as its start
  // reads it.
  static std::optional<int32_t> FindLocalPlayer(const cGame& game);
  // The game's recorded player; a game with none is recorded for the player
  // whose seat it stands at (SeatToPlay), whose id is returned; 0, recording
  // nothing, when it stands at no player's seat.
  static int32_t GetLocalPlayer(const cGame& game);
  // The country of an e-mail player whose copy this is to play: the next
  // human country; when that is the dummy (a copy saved at an event of the
  // dummy's turn, which runs at the machine of the player who ended the
  // turn before it) or nobody, the last country an e-mail player ended his
  // turn with in this impulse. Never the dummy or a computer's country; null when no
  // player's country fits.
  static const cCountry* SeatToPlay(const cGame& game);

  // Where repo.dat and its companion live, relative to the game folder.
  static std::string Path();
  static std::string StampsPath();
};
