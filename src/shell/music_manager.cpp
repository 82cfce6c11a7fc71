/*
 * Reads the playlist index once at construction, then loads a chosen playlist's streams and keeps
 * one of them playing at random, alongside an independent one-off stream. SelectPlaylist resolves
 * a number to a path and hands it to LoadPlaylist. ContinuePlaylist, called repeatedly, starts
 * another track whenever the current one has stopped. Volume changes apply to every open stream
 * and to streams opened later.
 */
#include "shell/music_manager.h"

#include <charconv>

#include "platform/files.h"
#include "shell/console_log.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/text_base.h"

MusicManager* g_MusicManager = nullptr;

namespace {

// Blank lines and lines starting with ';' or '#' are skipped, in both the index and the playlist
// files.
bool IsEntryLine(const std::string& line) {
  return !line.empty() && line[0] != ';' && line[0] != '#';
}

}  // namespace

MusicManager::MusicManager() {
  device_ = audio::OpenDevice();
  volume_ = g_Settings.musicVolume;

  std::vector<std::string> lines;
  if (!files::ReadLines("data/Music/playlists.csv", lines)) {
    LogLine(TextBase().GetText("error:_could_not_open_file_data/music/playlists.csv"));
    return;
  }
  for (const std::string& line : lines) {
    if (!IsEntryLine(line)) continue;
    // An entry is "<number>;<path>", so "3;data/Music/war.txt" gives playlist 3. The number must
    // fill everything before the first ';', so "3 ;x" is rejected. An empty number or path skips
    // the line silently, and a repeated number keeps its first path.
    size_t semi = line.find(';');
    if (semi == std::string::npos || semi == 0 || semi == line.size() - 1) continue;
    int number = 0;
    const char* begin = line.data();
    const char* end = line.data() + semi;
    auto [ptr, ec] = std::from_chars(begin, end, number);
    if (ec != std::errc() || ptr != end) {
      LogF(L"WARNING: playlist number is not a whole number: %s", text::WidenBytes(line));
      continue;
    }
    std::string path = line.substr(semi + 1);
    if (!playlists_.emplace(number, path).second) continue;
    LogF(TextBase().GetText("playlist_%d:_%s"), number, text::WidenBytes(path));
  }
}

MusicManager::~MusicManager() {
  tracks_.clear();
  oneOff_.reset();
}

const audio::Stream* MusicManager::Track(int i) const {
  return i >= 0 && i < TrackCount() ? tracks_[i].get() : nullptr;
}

bool MusicManager::SelectPlaylist(int number) {
  auto it = playlists_.find(number);
  if (it == playlists_.end()) return false;
  // Reselecting the current playlist keeps its tracks playing instead of reloading them.
  if (number == currentPlaylist_) return true;
  LoadPlaylist(it->second);
  currentPlaylist_ = number;
  return true;
}

void MusicManager::LoadPlaylist(const std::string& path) {
  std::vector<std::string> lines;
  bool opened = files::ReadLines(path, lines);
  // The old tracks are dropped before the open check, so a missing file leaves the music silent
  // rather than continuing the previous playlist.
  tracks_.clear();
  currentTrack_ = -1;
  if (!opened) {
    LogF(L"ERROR: could not open playlist file %s", text::WidenBytes(path));
    return;
  }
  // Without a sound device the music is silent: the sound effects said so
  // once at start-up, and no track could open.
  if (!device_) return;
  for (const std::string& line : lines) {
    if (!IsEntryLine(line)) continue;
    std::unique_ptr<audio::Stream> s = audio::Stream::Open(line, true);
    if (!s) {
      LogF(L"ERROR: nie uda\u010f\u017c\u02dd"
           L"o si\u010f\u017c\u02dd otworzy\u010f\u017c\u02dd strumienia audiere do pliku %s",
           text::WidenBytes(line));
      continue;
    }
    s->SetRepeat(false);
    s->SetVolume(volume_);
    tracks_.push_back(std::move(s));
  }
  // A playlist without a playable track stays silent.
  if (tracks_.empty()) return;
  currentTrack_ = TrackCount() >= 2 ? RandomInt(0, TrackCount() - 1) : 0;
  PlayCurrent();
}

void MusicManager::PlayCurrent() {
  if (currentTrack_ >= 0 && currentTrack_ < TrackCount()) tracks_[currentTrack_]->Play();
}

void MusicManager::ContinuePlaylist() {
  // -2 means no playlist has been selected yet.
  if (currentPlaylist_ == -2 || tracks_.empty()) return;
  if (currentTrack_ >= 0 && tracks_[currentTrack_]->IsPlaying()) return;
  currentTrack_ = PickRandomTrack(currentTrack_);
  PlayCurrent();
}

// Redraws until the pick differs from avoid. With fewer than two tracks it returns 0, and an avoid
// of -1 never matches, so any track may come first.
int MusicManager::PickRandomTrack(int avoid) {
  int count = TrackCount();
  if (count < 2) return 0;
  int pick;
  do {
    pick = RandomInt(0, count - 1);
  } while (pick == avoid);
  return pick;
}

void MusicManager::SetVolume(float volume) {
  volume_ = volume;
  for (auto& t : tracks_) t->SetVolume(volume);
  if (oneOff_) oneOff_->SetVolume(volume);
}

void MusicManager::PlaySpecificFile(const std::string& path, bool loop) {
  LogLine(L"MusicManager: Open specific file");
  // Without a sound device, or when the file fails to open, the current one-off stream is left as
  // it was.
  std::unique_ptr<audio::Stream> s = device_ ? audio::Stream::Open(path, false) : nullptr;
  if (s) {
    LogLine(L"MusicManager: Set volume");
    s->SetVolume(volume_);
    LogLine(L"MusicManager: Play specific file");
    s->SetRepeat(loop);
    // The tune it replaces must not go on sounding with nothing left to stop it.
    if (oneOff_) oneOff_->Stop();
    s->Play();
    oneOff_ = std::move(s);
  }
  LogLine(L"MusicManager: Done");
}

void MusicManager::StopSpecificFile() {
  LogLine(L"MusicManager: Stop specific file");
  if (oneOff_) {
    if (oneOff_->IsPlaying()) {
      LogLine(L"MusicManager: Really stop specific file");
      oneOff_->Stop();
    }
    oneOff_.reset();
  }
  LogLine(L"MusicManager: Done");
}
