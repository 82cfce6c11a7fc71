// What the map drawing needs to know of the player's orders: the unit being
// moved, the order mode and the assault plan. The orders live with the turn
// engine, which installs a source; without one the map shows no orders.
#pragma once

class Texture;
class cJednostka;
class cUnit;

struct sMapOrders {
  cJednostka* movingUnit = nullptr;
  int orderMode = 0;
  const cUnit* assaultDefender = nullptr;
  const cUnit* assaultAttackers[6] = {};
};

using MapOrdersFn = void (*)(sMapOrders& out);
// Null removes the source.
void SetMapOrdersSource(MapOrdersFn fn);
sMapOrders CurrentMapOrders();

// Order modes in which the sea-node markers show ships only.
inline bool IsShipsOnlyOrderMode(int mode) { return mode == 3 || mode == 13 || mode == 14 || mode == 15; }

// The minimap's picture and its ownership layer; null before a minimap is loaded.
Texture* MinimapPicture();
Texture* MinimapOwnershipLayer();
// Empties both; the map that loaded them lets them go when it is destroyed.
void ReleaseMinimapPictures();
