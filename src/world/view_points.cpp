#include "world/view_points.h"

#include "world/map.h"

void cViewPointList::CenterOnCurrentPoint(cMap& map) {
  if (AtEnd()) return;
  sViewPoint& p = points[current];
  if (p.isHex) map.CenterAtHex(p.hexX, p.hexY);
  else map.ScrollToPoint(p.mapX, p.mapY, false);
  p.shown = true;
}

void cViewPointList::StartAtCurrentPoint(cMap& map) {
  CenterOnCurrentPoint(map);
  // A frame of a hundred seconds: the view is there before play is drawn.
  map.AnimateView(100.0f);
}
