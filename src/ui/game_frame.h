// The main thread's step of every frame of a running game: the music goes
// on, the screen edge and the arrow keys scroll the map, the view follows a
// drag of the map, units walk, the top dialog counts down and the requests
// the worker left for this thread are served.
#pragma once

class Device;

// The frame-move callback of play. `time` is the framework clock in seconds,
// `elapsed` the seconds since the previous frame.
void OnGameFrameMove(Device* device, double time, float elapsed);
// Play (re)starts: the next frame is the first the edge and keys scroll in,
// so time spent elsewhere does not become one long jump of the view, and a
// right button let go over a menu is not taken for the end of a map drag.
void ResetGameFrameClock();
