// The music: playlists of data/Music and a one-off stream.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

class MusicManager {
public:
  MusicManager();
  ~MusicManager();
  MusicManager(const MusicManager&) = delete;
  MusicManager& operator=(const MusicManager&) = delete;

  // False when the number has no playlist; the current playlist is kept going.
  bool SelectPlaylist(int number);
  void LoadPlaylist(const std::string& path);
  // Once per frame in a game: starts another track when the current one ended.
  void ContinuePlaylist();
  int PickRandomTrack(int avoid);
  // 0..1.
  void SetVolume(float volume);
  void PlaySpecificFile(const std::string& path, bool loop);
  void StopSpecificFile();

  int CurrentPlaylist() const { return currentPlaylist_; }
  int CurrentTrack() const { return currentTrack_; }
  int TrackCount() const { return static_cast<int>(tracks_.size()); }
  const audio::Stream* Track(int i) const;
  const audio::Stream* SpecificStream() const { return oneOff_.get(); }
  const std::map<int, std::string>& Playlists() const { return playlists_; }
  float Volume() const { return volume_; }

private:
  void PlayCurrent();

  bool device_ = false;
  std::vector<std::unique_ptr<audio::Stream>> tracks_;
  int currentTrack_ = -1;
  float volume_ = 1.0f;
  std::map<int, std::string> playlists_;
  int currentPlaylist_ = -2;
  std::unique_ptr<audio::Stream> oneOff_;
};

// The one music manager, created at start-up (null when that failed).
extern MusicManager* g_MusicManager;
