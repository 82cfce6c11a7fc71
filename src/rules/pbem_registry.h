// repo.dat: which player of each play-by-e-mail game sits at this machine,
// so that nobody plays a turn that is not his. No state: every call opens,
// uses and closes the file.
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

  // Records that the player with this id plays the game here. False (with
  // an ERROR line) when the file could not be written; the old file stays.
  static bool SetLocalPlayer(int32_t playerId, std::wstring_view gameName);
  // The recorded player of the game; a game not recorded yet is recorded
  // for the player whose seat the game stands at (SeatToPlay), whose id is
  // returned; 0, recording nothing, when it stands at no player's seat.
  static int32_t GetLocalPlayer(std::wstring_view gameName);
  // The recorded player of the game, recording nothing; none when the game
  // is not recorded here.
  static std::optional<int32_t> FindLocalPlayer(std::wstring_view gameName);
  // The country of an e-mail player whose copy this is to play: the next
  // human country; when that is the dummy (a copy saved at an event of the
  // dummy's turn, which runs at the machine of the player who ended the
  // turn before it) or nobody, the last country an e-mail player ended his
  // turn with in this impulse. Never the dummy or a computer's country; null when no
  // player's country fits.
  static const cCountry* SeatToPlay(const cGame& game);

  // Where the registry lives, relative to the game folder.
  static std::string Path();
};
