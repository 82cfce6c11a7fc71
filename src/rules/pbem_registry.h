// repo.dat: which player of each play-by-e-mail game sits at this machine,
// so that nobody plays a turn that is not his. No state: every call opens,
// uses and closes the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class cPbemRepository {
public:
  // Record size, and the name field's size in UTF-16 units (249 characters
  // and the terminating zero).
  static constexpr size_t kRecordSize = 504;
  static constexpr size_t kNameUnits = 250;

  // Records that the player with this id plays the game here. False (with
  // an ERROR line) when the file could not be written; the old file stays.
  static bool SetLocalPlayer(int32_t playerId, std::wstring_view gameName);
  // The recorded player of the game; a game not recorded yet is recorded
  // for the player of the next human country, whose id is returned.
  static int32_t GetLocalPlayer(std::wstring_view gameName);

  // Where the registry lives, relative to the game folder.
  static std::string Path();
};
