// handovers.txt, beside repo.dat: where this machine last handed over each
// play-by-e-mail game, so that a copy of a turn already played and sent from
// here is never played again. No state: every call reads the file afresh.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class cGame;

// Where an e-mail game stands, and which game of its name it is.
struct sPbemHandOver {
  std::wstring gameName;
  // Set when the game is begun, so that a new game under an old name is not
  // taken for an old copy of the first; 0 for games begun before stamps.
  int64_t gameStamp = 0;
  int32_t turn = 0;
  int32_t impulse = 0;
  // The countries that had ended their turn in the impulse: the place in
  // the impulse order of the country that plays next.
  int32_t place = 0;
  // The country the game went to, for the player's message.
  int32_t countryId = 0;

  // Turn, impulse, then place: the order in which copies of a game follow.
  bool IsLaterThan(const sPbemHandOver& other) const;
  bool operator==(const sPbemHandOver&) const = default;
};

class cPbemHandOvers {
public:
  // Remembers the hand-over just saved, replacing the game's last one; at
  // the file's bound the oldest game's goes, and a file that could not be
  // read whole is set aside first. False (with an ERROR line) when the file
  // could not be written; the old stays.
  static bool Record(const sPbemHandOver& handOver);
  // The last hand-over of the game of this name, if this machine made one.
  static std::optional<sPbemHandOver> Find(std::wstring_view gameName);
  // The hand-over of this game that a start of the loaded copy would play
  // again: one of the same game whose copy is not later. Null otherwise.
  static std::optional<sPbemHandOver> AlreadyHandedOver(const cGame& game);

  // Where the game stands now, going to `nextCountryId`.
  static sPbemHandOver PositionOf(const cGame& game, int32_t nextCountryId);
  // A stamp for a game begun now.
  static int64_t NewGameStamp();

  // The file's text: one game a line, "stamp;turn;impulse;place;country;name"
  // in UTF-8. A line that is no record is left out, with one WARNING for
  // the file, and so is a second line of a name; beyond the bound the
  // oldest are left out.
  static std::vector<sPbemHandOver> Parse(std::string_view bytes);
  static std::string Format(const std::vector<sPbemHandOver>& records);

  // Where the file lives, relative to the game folder, and its name in
  // data\pbem, beside the e-mail games' folders.
  static std::string Path();
  static constexpr std::wstring_view kFileName = L"handovers.txt";
};
