// One country of the scenario: its side and leaning, its points, research,
// names and pictures, the computer opponent's settings and its own copy of
// the rules. The game's vector holds the country with id n at index n - 1.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/ai_settings.h"
#include "world/rules_constants.h"

class cCity;
class cTextureSlot;
class cUnit;

// A headline and a body that the caller turns into a turn report or a dialog.
struct sReportText {
  std::wstring headline;
  std::wstring body;
};

// A country's units by type: {on the map, in the reserve pools}. Entries
// 0..15 follow the statistics tables (land types 0..6, strategic bomber,
// tactical bomber, fighter, cruiser, battleship, carrier, submarine, cargo
// ship, amphibious ship); entries 16..31 hold the same counts in type order
// (0..6, 20..22, 40..45).
struct sUnitCounts {
  static constexpr int kTypes = 16;
  int32_t counts[2 * kTypes][2] = {};
  // The entry of a type code in type order (16..31), or in the tables'
  // order (0..15); -1 for a type that is not counted (the Mulberry harbour).
  static int TypeEntry(int type);
  static int TableEntry(int type);
};

// Alliance values: 0 neutral, 1 Allies, 2 Axis, 3 Comintern, 4..6 the leader
// of bloc 1..3. Orientation: 0 firm democracy, 1 nationalist regime,
// 2 communist regime, 3 pro-allied, 4 pro-axis, 5 pro-communist.
namespace alliance {
// 1..3 for a member or leader, 0 for neutral or an unknown value.
int BlocOf(int allianceValue);
// The bloc an orientation leans to (1..3); 0 for an unknown orientation.
int BlocOfOrientation(int orientation);
}  // namespace alliance

class cCountry {
public:
  static constexpr int kTechFields = 7;
  static constexpr int kDoctrine = 2;
  static constexpr int kNuclear = 6;
  static constexpr int kUnitNameSlots = 17;

  cCountry();
  ~cCountry();
  cCountry(const cCountry&) = delete;
  cCountry& operator=(const cCountry&) = delete;

  // --- Points: signed changes without limit ------------------------------------
  void ChangeProductionPoints(double amount);
  void ChangeDiplomaticPoints(int amount);
  void ChangeSMP(int amount);
  void ChangeSTP(int amount);
  void ChangeAIP(int amount);
  void ChangeNuclearBombs(int amount);
  // Add and clamp to 0..100.
  void ChangeAllianceEntry(int delta);
  void ChangeSocialUnrest(float delta);

  // --- Relations and sides ------------------------------------------------------
  bool HasWarWithCountry(int countryId) const;
  bool IsAtWar() const;
  // A neutral country is allied with nobody, itself included. An id that is
  // no country is logged and gives false.
  bool IsAlliedWith(int countryId) const;
  // Whether any country of the game (this one included) is in this
  // country's bloc; false for a neutral country.
  bool AllianceHasMembers() const;
  bool BelongsToAlliance(int bloc) const;
  bool HasSimilarOrientation(const cCountry& other) const;
  bool OrientationMatchesZoneOfInfluence() const;
  // One step of this country's orientation toward the other's.
  void TurnInOrientation(const cCountry& other);
  int GetTechLevel(int index) const;
  bool IsDummy() const { return specialFlags == 1; }
  // The one test of a computer player: not human-controlled, and either the
  // game is not played by e-mail or no e-mail player stands behind the country.
  bool IsComputerControlled() const;
  // The surrender test: at war and holding none of its own victory cities.
  bool HasLostAllVictoryCities() const;

  // The country's own copy of the rules from the scenario's consts.csv. A
  // read that fails, even half way, leaves the country the game's record;
  // false then.
  bool LoadRules(std::wstring_view scenarioFolder, const sRulesConstants& gameRules);

  // --- Names, pictures and view -------------------------------------------------
  void SetName(std::wstring_view text);
  void SetSkinsName(std::wstring_view text);
  void LoadUnitsSkinTexture(std::wstring_view skinFolder);
  void LoadFlagTexture(std::wstring_view scenarioName);
  cTextureSlot* GetFlagTexture() const;
  cTextureSlot* GetUnitsTexture() const { return unitsTexture.get(); }
  std::wstring GetUnitName(int unitType) const;
  // A new unit's name: the number as an ordinal ("24th") before the
  // country's name for the type.
  std::wstring NumberedUnitName(int number, int unitType) const;
  void SetUnitName(int slot, std::wstring_view text);
  void SaveMapView(float x, float y, float zoom);
  void GetSavedMapView(float& x, float& y, float& zoom) const;

  // --- Units (their bodies come with the units) ---------------------------------
  void KillAllLandUnits();
  void KillAllAirUnits();
  void KillAllNavalUnits();
  // Only the frozen land units on the map; units aboard ships are not touched.
  void UnFreezeAllUnits();
  void SetFreezeLevelForAllFreezedUnits(int value);
  // The country's fleets, their ships with the troops aboard and its naval
  // reserve pass to the other country.
  void ChangeOwnershipOfAllNavalUnits(int newCountryId);
  // The country's air units pass to the other country, those in the pool
  // too; one on a hex whose controller is at war with the new owner goes to
  // the reserve pool.
  void ChangeOwnershipOfAllAirUnits(int newCountryId);
  void RecalculateUnitsVisibility();
  // Zeroes `counts` and counts this country's units on the map (carried land
  // units too) and in the reserve pools.
  void CountUnitsByType(sUnitCounts& counts) const;
  // The strongest fighter (land hex) or carrier (sea hex) of this country or
  // its allies that can intercept an air attack on the hex; null for none.
  cUnit* FindBestInterceptor(int x, int y) const;
  // The strength of the fighters on the map of this country and its allies
  // that reach the hex over that of the fighters of countries at war with it;
  // -1 when no enemy fighter reaches it.
  float GetAirSuperiorityRatio(int x, int y) const;
  cCity* FindMostProductiveCity() const;
  bool IsExtraCityToGarrison(const cCity* city) const;
  void RemoveDoNotAttackCity(int x, int y);

  // --- Alliances, war and peace -------------------------------------------------
  // Blocs 1..3 only; any other value is logged and changes nothing.
  void JoinAlliance(int bloc);
  void DeclareWarOnAlliance(int bloc);
  // -1 (logged) for a value the table does not know.
  int GetDeclareWarTableRow() const;
  int GetDeclareWarTableColumn() const;
  // 0 (logged) for an unknown orientation.
  int GetTargetAlliance() const;
  int GetAllianceSide() const;
  std::wstring GetAllianceText(bool secondSet) const;
  std::wstring GetTargetAllianceText(bool secondSet) const;
  std::wstring GetOrientationText(bool secondSet) const;
  std::wstring GetZoneOfInfluenceText(bool secondSet) const;
  void MakePeace(bool giveBack);
  // False (logged) when nobody can take the surrender; nothing changes then.
  bool SurrenderTo(sReportText& report);

  // --- Monthly economy ------------------------------------------------------------
  void PayUnitUpkeep(sReportText* report);
  // The upkeep of the given unit strengths, land first, then air.
  void PayUpkeepForStrengths(const std::list<float>& landStrengths, const std::list<float>& airStrengths,
                             sReportText* report);
  void CalculateProduction(sReportText& report);
  void CalculateResearch(sReportText& report);
  // A human country's level-up messages go to `levelUpTexts`, one for each
  // rise, for the caller to show once it has let go of the game lock.
  void CheckDoctrineLevelUp(std::vector<std::wstring>& levelUpTexts);
  // The amphibious invasion points that the country's loaded amphibious
  // ships add to its maximum, at the end of every impulse.
  void AddAIPOfLoadedAmphibiousShips();
  // The sea transport points the country holds, those its convoys use and
  // those its loaded cargo ships tie up: what a purchase of more is priced by.
  int GetTotalSTP() const;

  // --- Record ----------------------------------------------------------------------
  int32_t id = 0;
  bool isActive = false;
  std::wstring name;
  std::wstring skinsName;
  int32_t alliance = 0;
  int32_t orientation = 0;
  int32_t zoneOfInfluence = 0;
  int32_t allianceEntry = 0;
  int32_t politicalStrength = 0;
  bool finishedTurn = false;
  bool humanControlled = false;
  int32_t techLevel[kTechFields] = {};
  float socialUnrest = 0.0f;
  std::unique_ptr<std::wstring> unitNames[kUnitNameSlots];
  float savedMapView[3] = {0.0f, 0.0f, -100.0f};  // scroll x, scroll y, zoom; zoom <= 0: none stored
  std::unique_ptr<cTextureSlot> unitsTexture;
  std::unique_ptr<cTextureSlot> flagTexture;
  uint32_t colors[4] = {};
  double productionPoints = 0.0;
  int32_t diplomaticPoints = 0;
  int32_t strategicMovementPoints = 0;
  int32_t seaTransportPoints = 0;
  int32_t amphibiousInvasionPoints = 0;
  int32_t smpMaximum = 0;
  int32_t stpUsedByConvoys = 0;
  int32_t aipMaximum = 0;
  int32_t techInvestment[kTechFields] = {0, 0, -1, 0, 0, 0, 0};
  int32_t techProgress[kTechFields] = {0, 0, -1, 0, 0, 0, 0};
  int32_t mapX = 0, mapY = 0;
  bool diplomacyFlags[7] = {};
  float warEconomy = 100.0f;
  int32_t power = 3;
  int32_t region = 3;
  int32_t difficulty = 2;
  int32_t nuclearBombs = 0;
  int32_t dpGrowthPerMonth = 0;
  int32_t doctrineLevelMonths[5] = {};
  sCountryAISettings aiSettings;
  int32_t pbemPlayerId = 0;
  float unitUpkeepCostModifier = 1.0f;
  float winterBattle = 100.0f, winterMove = 100.0f, mudBattle = 100.0f, mudMove = 100.0f;
  std::list<cUnit*> discoveredUnits;  // not owned
  // The texts of the air attacks this country suffered, shown to its player later.
  std::list<std::wstring> airAttackReports;
  int32_t specialFlags = 0;
  sRulesConstants rules;

private:
  void RefreshInfoBar();
};
