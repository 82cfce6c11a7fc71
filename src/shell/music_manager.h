// The music: playlists of data/Music and a one-off stream.
#pragma once

class MusicManager {
public:
  MusicManager();
  ~MusicManager();
  // 0..1.
  void SetVolume(float volume);
};

// The one music manager, created at start-up (null when that failed).
extern MusicManager* g_MusicManager;
