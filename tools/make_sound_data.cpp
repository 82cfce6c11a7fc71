// Makes the demo's sound effects, music tracks and playlists:
//   make_sound_data <game data folder>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/media_encode.h"
#include "synth.h"

using namespace synth;

namespace {

// Sample rate shared by every effect buffer, every rendered tune and the encoder calls, so each
// file's header rate matches the samples it holds.
constexpr int kRate = 22050;

// Pairs the output file name (written as sound/<name>.wav) with a function that draws the effect
// into an empty buffer; the buffer grows to the end of the latest Tone or Noise call.
struct Effect {
  const char* name;
  std::function<void(Buffer&)> make;
};

// A gunshot: a bright noise crack over a sine thump that glides from 160 to 60 Hz at 0.6 of the
// noise level; both fall to about a third within 40 to 50 ms.
void Shot(Buffer& b, double at, double amp) {
  Noise(b, at, 0.25, 3000, amp, 0.001, 0.04);
  Tone(b, at, 0.2, Wave::Sine, 160, 60, amp * 0.6, 0.001, 0.05);
}

// An explosion whose decay time is a quarter of its length, so a 1.6 s boom falls to about a third
// by 0.4 s; the 300 Hz cutoff is below 2000, so Noise also triples its level.
void Boom(Buffer& b, double at, double dur, double amp) {
  Noise(b, at, dur, 300, amp, 0.003, dur / 4);
  Tone(b, at, dur, Wave::Sine, 70, 35, amp * 0.8, 0.003, dur / 4);
}

// Built on the first call and kept in a function-local static. Noise draws from one shared
// generator with a fixed seed, so each effect's noise depends on all noise made before it:
// reordering or inserting entries changes the samples of later files. Amplitudes matter only
// within one effect, since ToPcm scales each file to the same peak.
const std::vector<Effect>& Effects() {
  static const std::vector<Effect> list = {
      {"AirStrike", [](Buffer& b) { Tone(b, 0, 0.8, Wave::Sine, 2200, 500, 0.5); Boom(b, 0.8, 1.0, 1.0); }},
      {"AirToAirCombat", [](Buffer& b) {
         Tone(b, 0, 1.6, Wave::Saw, 140, 120, 0.2, 0.1);
         // Ten 30 ms cracks every 60 ms, the last from 0.74 to 0.77 s; the second burst below
         // starts at 0.9 s with eight cracks 70 ms apart.
         for (int i = 0; i < 10; ++i) Noise(b, 0.2 + i * 0.06, 0.03, 5000, 0.6, 0.001, 0.01);
         for (int i = 0; i < 8; ++i) Noise(b, 0.9 + i * 0.07, 0.03, 4000, 0.5, 0.001, 0.01);
       }},
      {"ButtonClick", [](Buffer& b) { Tone(b, 0, 0.03, Wave::Square, 2000, 1800, 0.8, 0.001, 0.008); }},
      {"CheckboxChanged", [](Buffer& b) {
         Tone(b, 0, 0.03, Wave::Square, 1500, 1500, 0.7, 0.001, 0.008);
         // The second blip starts 20 ms after the first ends, jumping from 1500 to 2500 Hz.
         Tone(b, 0.05, 0.03, Wave::Square, 2500, 2500, 0.7, 0.001, 0.008);
       }},
      {"ComboboxChanged", [](Buffer& b) { Tone(b, 0, 0.08, Wave::Triangle, 600, 1200, 0.8, 0.002, 0.04); }},
      {"EditboxChanged", [](Buffer& b) { Tone(b, 0, 0.012, Wave::Square, 3200, 3000, 0.6, 0.001, 0.004); }},
      {"EditboxString", [](Buffer& b) {
         Tone(b, 0, 0.15, Wave::Sine, 880, 880, 0.6, 0.002, 0.08);
         // Starts while the first tone (to 0.15 s) still sounds, so the two overlap for 70 ms.
         Tone(b, 0.08, 0.2, Wave::Sine, 1320, 1320, 0.6, 0.002, 0.1);
       }},
      {"InfantryMarching", [](Buffer& b) {
         // Six footfalls 0.28 s apart; the 500 Hz cutoff gets the tripled gain of Noise.
         for (int i = 0; i < 6; ++i) Noise(b, i * 0.28, 0.12, 500, 0.8, 0.003, 0.03);
       }},
      {"ItemClick", [](Buffer& b) { Tone(b, 0, 0.025, Wave::Square, 1000, 900, 0.7, 0.001, 0.008); }},
      {"LandCombat", [](Buffer& b) {
         Noise(b, 0, 1.6, 150, 0.3, 0.05);
         const double at[] = {0.0, 0.15, 0.4, 0.5, 0.8, 1.1, 1.2};
         // The rumble sets the 1.6 s length, since the last shot (1.2 + 0.25 s) ends before it.
         for (double t : at) Shot(b, t, 0.7);
       }},
      {"ListboxDoubleClick", [](Buffer& b) {
         Tone(b, 0, 0.025, Wave::Square, 1800, 1800, 0.7, 0.001, 0.008);
         // The same click twice, 70 ms apart.
         Tone(b, 0.07, 0.025, Wave::Square, 1800, 1800, 0.7, 0.001, 0.008);
       }},
      {"ListboxSelection", [](Buffer& b) { Tone(b, 0, 0.05, Wave::Sine, 1200, 1200, 0.8, 0.002, 0.02); }},
      {"NuclearAttack", [](Buffer& b) {
         Tone(b, 0, 0.3, Wave::Sine, 3000, 3000, 0.3, 0.001, 0.05);
         // The boom runs from 0.1 to 3.1 s, past the rumble that ends at 3.0 s, so it sets the
         // length.
         Boom(b, 0.1, 3.0, 1.0);
         Noise(b, 0.5, 2.5, 80, 0.7, 0.5);
       }},
      {"PlaneFlying", [](Buffer& b) {
         // Two saws one hertz apart glide by the same 40 Hz, so the difference stays 1 Hz and they
         // beat about once a second.
         Tone(b, 0, 2.0, Wave::Saw, 90, 130, 0.4, 0.5);
         Tone(b, 0, 2.0, Wave::Saw, 91, 131, 0.3, 0.5);
         Noise(b, 0, 2.0, 900, 0.15, 0.5);
       }},
      {"RadiobuttonChanged", [](Buffer& b) { Tone(b, 0, 0.06, Wave::Sine, 700, 900, 0.8, 0.002, 0.025); }},
      {"Scrolling", [](Buffer& b) { Noise(b, 0, 0.1, 2500, 0.6, 0.01, 0.03); }},
      {"ShoreBombardment", [](Buffer& b) {
         // Booms start every 0.35 s but last 0.9 s, so they overlap; the buffer ends at 1.05 + 0.9
         // = 1.95 s.
         for (int i = 0; i < 4; ++i) Boom(b, i * 0.35, 0.9, 0.8);
       }},
      {"SliderChanged", [](Buffer& b) {
         for (int i = 0; i < 3; ++i) Tone(b, i * 0.03, 0.01, Wave::Square, 2400, 2400, 0.6, 0.001, 0.003);
       }},
      {"StrategicBombardment", [](Buffer& b) {
         Tone(b, 0, 2.2, Wave::Saw, 80, 80, 0.2, 0.3);
         // Nine booms from 0.3 to 1.9 s; the last ends at 2.5 s, after the 2.2 s drone, so the
         // buffer is 2.5 s long.
         for (int i = 0; i < 9; ++i) Boom(b, 0.3 + i * 0.2, 0.6, 0.5);
       }},
      {"TankRolling", [](Buffer& b) {
         Tone(b, 0, 1.8, Wave::Square, 38, 42, 0.5, 0.2);
         Noise(b, 0, 1.8, 200, 0.3, 0.2);
         // Twelve clicks 0.14 s apart, the last from 1.64 to 1.66 s, inside the 1.8 s engine
         // sound.
         for (int i = 0; i < 12; ++i) Tone(b, 0.1 + i * 0.14, 0.02, Wave::Square, 900, 700, 0.25, 0.001, 0.006);
       }},
      {"TruckDriving", [](Buffer& b) {
         Tone(b, 0, 1.6, Wave::Saw, 65, 95, 0.5, 0.1);
         Noise(b, 0, 1.6, 400, 0.15, 0.1);
       }},
      {"drum_roll", [](Buffer& b) {
         // Forty hits every 40 ms fill 0 to 1.6 s, the level rising from 0.2 to 0.2 + 0.5 * 39 /
         // 40 = 0.6875 for the last.
         for (int i = 0; i < 40; ++i) Noise(b, i * 0.04, 0.04, 7000, 0.2 + 0.5 * i / 40.0, 0.001, 0.015);
         // The closing crash and thump start at 1.62 s, just after the last roll hit ends at 1.6
         // s.
         Noise(b, 1.62, 0.6, 7000, 0.9, 0.001, 0.2);
         Tone(b, 1.62, 0.5, Wave::Sine, 90, 60, 0.8, 0.001, 0.15);
       }},
      {"NavalGun", [](Buffer& b) { Boom(b, 0, 1.6, 1.0); Noise(b, 0, 0.1, 5000, 0.6, 0.001, 0.03); }},
      {"AirRecon", [](Buffer& b) {
         Tone(b, 0, 1.6, Wave::Saw, 180, 160, 0.15, 0.3);
         Tone(b, 0.2, 0.25, Wave::Sine, 1500, 1500, 0.7, 0.002, 0.12);
         Tone(b, 0.8, 0.25, Wave::Sine, 1500, 1500, 0.7, 0.002, 0.12);
       }},
      {"StrategicDeployLand", [](Buffer& b) {
         const int notes[] = {60, 64, 67, 72};
         // Midi turns note numbers into hertz (69 gives 440); notes start every 0.15 s and the
         // last rings 0.5 s instead of 0.14.
         for (int i = 0; i < 4; ++i) Tone(b, i * 0.15, i == 3 ? 0.5 : 0.14, Wave::Square, Midi(notes[i]), Midi(notes[i]), 0.5, 0.01);
       }},
      {"Paradrop", [](Buffer& b) {
         Noise(b, 0, 1.2, 1200, 0.5, 0.3, 0.6);
         for (int i = 0; i < 10; ++i) Noise(b, 0.3 + i * 0.08, 0.05, 300, 0.4, 0.002, 0.02);
       }},
      {"Invasion", [](Buffer& b) {
         Noise(b, 0, 1.0, 250, 0.5, 0.4);
         // The second swell starts at 0.9 s while the first lasts to 1.0 s.
         Noise(b, 0.9, 1.0, 250, 0.5, 0.4);
         Tone(b, 0.3, 1.0, Wave::Saw, 110, 110, 0.3, 0.1);
         Tone(b, 0.3, 1.0, Wave::Saw, 165, 165, 0.2, 0.1);
       }},
      {"Buying", [](Buffer& b) {
         Tone(b, 0, 0.5, Wave::Sine, 1568, 1568, 0.6, 0.001, 0.2);
         Tone(b, 0.1, 0.7, Wave::Sine, 2093, 2093, 0.6, 0.001, 0.25);
         Noise(b, 0, 0.04, 6000, 0.4, 0.001, 0.01);
       }},
  };
  return list;
}

// Melody steps are half beats of 30 / tempo seconds and bass entries are bars of eight half beats.
// The march's 32 steps and 4 bars both span 32 half beats of 30 / 116 s, about 8.28 s per repeat,
// 24.8 s over three.
std::vector<Tune> DefaultTracks() {
  Tune march;
  march.tempo = 116;
  march.root = 67;
  // -99 marks a rest; other numbers are scale degrees above the root, seven per octave.
  march.melody = {0, -99, 2, 4, 4, -99, 2, 0, 4, 5, 7, 7, 5, 4, 2, -99,
                  0, -99, 2, 4, 4, -99, 2, 0, 1, 2, 3, 1, 0, -99, -99, -99};
  march.bass = {0, 4, 0, 4};
  march.repeats = 3;
  Tune hymn;
  hymn.tempo = 72;
  hymn.root = 62;
  hymn.lead = Wave::Triangle;
  // Sixteen steps cover only half of the four-bar bass, so each repeat lasts 32 half beats of 30 /
  // 72 s (13.3 s) with the melody silent in the second half.
  hymn.melody = {4, 4, 3, 2, 1, 1, 2, 3, 4, 4, 3, 1, 2, -99, -99, -99};
  hymn.bass = {0, 3, 4, 0};
  hymn.repeats = 2;
  Tune dusk;
  dusk.tempo = 90;
  dusk.root = 57;
  dusk.minor = true;
  dusk.lead = Wave::Sine;
  // Degree -1 falls an octave and takes the seventh step of the minor scale: 57 - 12 + 10 = 55.
  dusk.melody = {0, 2, 4, 7, 6, 4, 2, -99, 3, 2, 0, -1, 0, -99, -99, -99};
  dusk.bass = {0, 3, 5, 4};
  dusk.repeats = 3;
  return {march, hymn, dusk};
}

std::vector<Tune> BattleTracks() {
  Tune charge;
  charge.tempo = 140;
  charge.root = 64;
  charge.minor = true;
  charge.lead = Wave::Saw;
  charge.melody = {0, 0, 2, 0, 4, -99, 3, 2, 0, 0, 2, 0, 5, -99, 4, -99};
  charge.bass = {0, 5, 3, 4};
  charge.repeats = 4;
  Tune watch;
  watch.tempo = 100;
  watch.root = 60;
  watch.minor = true;
  watch.melody = {4, -99, 3, -99, 2, -99, 1, 2, 4, -99, 3, -99, 0, -99, -99, -99};
  watch.bass = {0, 5, 6, 4};
  watch.repeats = 3;
  return {charge, watch};
}

// Scales the rendered tune to 0.7 of full scale (effects use ToPcm's default of 0.8) and returns
// the chosen encoder's result.
bool WriteTune(const std::string& path, const Tune& t, bool ogg) {
  std::vector<int16_t> pcm = ToPcm(Render(t, kRate), 0.7);
  return ogg ? media::WriteOgg(path, pcm, kRate) : media::WriteWav(path, pcm, kRate);
}

// Binary mode writes the CRLF line ends unchanged; fclose is checked because buffered data may
// fail only on close. An empty text gives an empty file.
bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sound_data <game data folder>\n");
    // Exit code 2 for wrong usage; 1 when any file could not be written; 0 otherwise.
    return 2;
  }
  std::string data = argv[1];
  // Returns normally when the folder exists, but throws std::filesystem::filesystem_error if it
  // cannot be made, ending the run before any file is written.
  std::filesystem::create_directories(data + "/sound");
  std::filesystem::create_directories(data + "/Music");
  // Each write sits before '&& ok' so it still runs after an earlier failure; every file is
  // attempted and ok only records whether any failed.
  bool ok = true;

  for (const Effect& e : Effects()) {
    Buffer b(kRate);
    e.make(b);
    ok = media::WriteWav(data + "/sound/" + e.name + ".wav", ToPcm(b), kRate) && ok;
  }

  std::string list = "# Tracks of the default playlist\r\n";
  auto tracks = DefaultTracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    // Playlist entries always begin with data/Music/, whatever folder was given, while the files
    // go under that folder; numbering starts at 1.
    std::string name = "data/Music/default" + std::to_string(i + 1) + ".wav";
    ok = WriteTune(data + "/Music/default" + std::to_string(i + 1) + ".wav", tracks[i], false) && ok;
    list += name + "\r\n";
  }
  ok = WriteText(data + "/Music/default.m3u", list) && ok;
  // Reusing list and tracks leaves only battle entries in this playlist.
  list = "# Tracks of the battle playlist\r\n";
  tracks = BattleTracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::string name = "data/Music/battle" + std::to_string(i + 1) + ".ogg";
    ok = WriteTune(data + "/Music/battle" + std::to_string(i + 1) + ".ogg", tracks[i], true) && ok;
    list += name + "\r\n";
  }
  ok = WriteText(data + "/Music/battle.m3u", list) && ok;
  // Each row pairs a number with a playlist path; the header names -1 as the default.
  ok = WriteText(data + "/Music/playlists.csv",
                 "# number;playlist file (-1 is the default)\r\n"
                 "-1;data/Music/default.m3u\r\n"
                 "1;data/Music/battle.m3u\r\n") && ok;

  // The one-off tunes of the intro, the menu and the credits.
  Tune logo;
  logo.tempo = 120;
  logo.root = 60;
  logo.lead = Wave::Square;
  // With root 60 in major, degrees 0, 4, 7, 11, 14 give MIDI 60, 67, 72, 79 and 84.
  logo.melody = {0, 4, 7, 11, 14, -99, 14, -99};
  // One bar is 8 half beats of 0.25 s at tempo 120, the same 2 s as the eight melody steps, so the
  // logo lasts 2 s.
  logo.bass = {0};
  logo.repeats = 1;
  ok = WriteTune(data + "/Music/IntroLogo.wav", logo, false) && ok;
  // Keeps tempo, lead, bass and repeats of the logo; only root and melody change.
  Tune gameLogo = logo;
  gameLogo.root = 55;
  gameLogo.melody = {0, 2, 4, 7, 9, 7, 14, -99};
  ok = WriteTune(data + "/Music/IntroGameLogo.wav", gameLogo, false) && ok;
  Tune menu;
  menu.tempo = 96;
  menu.root = 62;
  menu.minor = true;
  menu.lead = Wave::Triangle;
  menu.melody = {0, -99, 2, 3, 4, -99, 3, 2, 3, -99, 2, 0, 1, -99, -99, -99,
                 0, -99, 2, 3, 4, -99, 7, 6, 4, -99, 3, 1, 0, -99, -99, -99};
  menu.bass = {0, 3, 5, 4};
  menu.repeats = 2;
  ok = WriteTune(data + "/Music/MainMenuMusicLoop.wav", menu, false) && ok;
  // The march with two repeats instead of three, about 16.55 s.
  Tune credits = DefaultTracks()[0];
  credits.repeats = 2;
  ok = WriteTune(data + "/credits.ogg", credits, true) && ok;

  if (!ok) std::fprintf(stderr, "make_sound_data: a file could not be written\n");
  return ok ? 0 : 1;
}
