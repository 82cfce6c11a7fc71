// Placeholders until the sound effects, the music and the movies land.
#include "shell/movie_player.h"
#include "shell/music_manager.h"
#include "shell/sound_effects.h"

MusicManager* g_MusicManager = nullptr;
void LoadSoundEffects() {}
MusicManager::MusicManager() = default;
MusicManager::~MusicManager() = default;
void MusicManager::SetVolume(float) {}
cMoviePlayer::cMoviePlayer() = default;
cMoviePlayer::~cMoviePlayer() = default;
bool cMoviePlayer::Open(const std::wstring&) { return false; }
void cMoviePlayer::Play() {}
void cMoviePlayer::Stop() {}
bool cMoviePlayer::IsPlaying() { return false; }
