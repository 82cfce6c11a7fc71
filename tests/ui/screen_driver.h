// Plays the real entry and frame loop as a player does: a second thread
// pushes keys and clicks into the event queue and reads the log to see which
// screen came of them.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "shell/start_seed.h"
#include "rules/worker_thread.h"
#include "test_limits.h"
#include "test_util.h"
#include "ui/app_shell.h"
#include "gui/button_controls.h"
#include "gui/control.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "ui/convoy_results_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/menu.h"
#include "ui/new_turn_dialog.h"
#include "ui/scenario_settings_menu.h"
#include "ui/sea_battle_menu.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/unit.h"

namespace screendriver {

// The seeds of every game these tests play through the real start-up, the
// main thread's and the worker's: the same test plays the same game, the
// computer's and the battles' draws alike, whatever the machine's timing.
inline constexpr int64_t kStartSeed = 1939;
inline constexpr int64_t kWorkerSeed = 1940;

// The frames the game loop has presented. A wait for the game's answer to an
// input counts them: a slower machine draws them later, but an input has had
// the same chance to be answered after the same frames.
inline uint64_t Frames() { return fw::FramesPresented(); }
// About a second of play at the tests' 25 frames a second.
inline constexpr int kSecondOfFrames = 25;
// A game that draws no frame for this long has stopped (blocked, or ended):
// a frame-counted wait gives up on it. Scaled by CORVANEL_TEST_TIME_SCALE.
inline constexpr int kStalledTenths = 1200;

// The limit of a wait for what the game does by itself: `tenths` tenths of a
// second (scaled by CORVANEL_TEST_TIME_SCALE) and as many frames, what even
// an idle screen draws in that time (fw::kIdleFramePeriod). A machine too
// busy to draw them in time has the wait last until both are spent. A game
// that has drawn no frame for kStalledTenths draws nothing more to wait for:
// its time alone counts then.
class cGameWait {
public:
  explicit cGameWait(int tenths)
      : tenths_(tenths * testutil::TimeScale()),
        frames_(static_cast<uint64_t>(tenths_ * 0.1 / fw::kIdleFramePeriod)),
        start_(Frames()),
        last_(start_) {}

  // Sleeps a tenth of a second; false once the wait is spent.
  bool Next() {
    sys::SleepMs(100);
    ++waited_;
    const uint64_t now = Frames();
    stalled_ = now == last_ ? stalled_ + 1 : 0;
    last_ = now;
    if (waited_ < tenths_) return true;
    return now < start_ + frames_ && stalled_ < kStalledTenths * testutil::TimeScale();
  }

private:
  int tenths_;
  uint64_t frames_;
  uint64_t start_;
  uint64_t last_;
  int waited_ = 0;
  int stalled_ = 0;
};

// Waits until `ready` holds while the game draws at most `frames` more
// frames; false when they were drawn, or none came for kStalledTenths.
template <typename F>
bool WaitFrames(F ready, int frames) {
  const uint64_t start = Frames();
  uint64_t last = start;
  int stalled = 0;
  const int stallLimit = kStalledTenths * testutil::TimeScale();
  for (;;) {
    if (ready()) return true;
    const uint64_t now = Frames();
    if (now >= start + static_cast<uint64_t>(frames)) return false;
    stalled = now == last ? stalled + 1 : 0;
    last = now;
    if (stalled > stallLimit) return false;
    sys::SleepMs(100);
  }
}

// As WaitFrames, `ready` read under the game lock.
template <typename F>
bool WaitFramesUnderGameLock(F ready, int frames) {
  return WaitFrames(
      [&] {
        cGameLockGuard lock;
        return ready();
      },
      frames);
}

// Lets the game draw `frames` frames: an input pushed before has been taken.
inline void LetFramesPass(int frames) {
  WaitFrames([] { return false; }, frames);
}

inline std::wstring LogText() {
  // Taking the log's lock orders this read after every line already written,
  // and with it whatever the main thread did before writing them.
  (void)ConsoleLog().IsOpen();
  std::string bytes = testutil::ReadBytes("ConsoleOut.txt");
  if (bytes.size() < 2) return {};
  return text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, (bytes.size() - 2) / 2);
}

// How many times the line stands in the log.
inline int CountInLog(const wchar_t* line) {
  const std::wstring log = LogText();
  int n = 0;
  for (size_t at = log.find(line); at != std::wstring::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

// Gives the input until the line has been logged `count` times; a busy
// machine may drop an input given before the screen was ready for it.
inline bool GiveUntilLogged(const wchar_t* line, int count, const std::function<void()>& input) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    input();
    if (WaitFrames([&] { return CountInLog(line) >= count; }, 5 * kSecondOfFrames)) return true;
  }
  return false;
}

// A key pressed and let go, with the modifiers held (KMOD_LCTRL for Ctrl).
inline void PushKey(SDL_Keycode key, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
}

// Text as the keyboard types it into the box with the focus, a piece at a
// time as the window system hands it over; a piece ends on a whole character.
inline void TypeText(const std::string& utf8) {
  for (size_t at = 0; at < utf8.size();) {
    size_t n = std::min<size_t>(20, utf8.size() - at);
    while (at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) --n;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8.substr(at, n).c_str(), sizeof e.text.text);
    SDL_PushEvent(&e);
    at += n;
  }
}

inline void PushMotion(int x, int y) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = x;
  move.motion.y = y;
  SDL_PushEvent(&move);
}

// One press or release of a mouse button at the point.
inline void PushButton(int x, int y, Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

inline void PushClick(int x, int y) {
  PushMotion(x, y);
  PushButton(x, y, SDL_BUTTON_LEFT, true);
  PushButton(x, y, SDL_BUTTON_LEFT, false);
}

inline void PushRightClick(int x, int y) {
  PushMotion(x, y);
  PushButton(x, y, SDL_BUTTON_RIGHT, true);
  PushButton(x, y, SDL_BUTTON_RIGHT, false);
}

// The wheel turned `steps` notches (positive away from the player) with the
// pointer at the point.
inline void PushWheel(int x, int y, int steps) {
  PushMotion(x, y);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = steps;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

// The right button pressed at the first point, held while the pointer goes
// to the second in steps a frame or so apart, and let go there.
inline void PushRightDrag(int fromX, int fromY, int toX, int toY, int steps = 6) {
  PushMotion(fromX, fromY);
  PushButton(fromX, fromY, SDL_BUTTON_RIGHT, true);
  for (int i = 1; i <= steps; ++i) {
    LetFramesPass(1);
    PushMotion(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
  }
  PushButton(toX, toY, SDL_BUTTON_RIGHT, false);
}

// Waits for `ready`, read under the game lock, as a cGameWait of `tenths`:
// for what the game does by itself, with room for a machine four times
// slower.
template <typename F>
bool WaitUnderGameLock(F ready, int tenths = 1200) {
  for (cGameWait wait(tenths);;) {
    {
      cGameLockGuard lock;
      if (ready()) return true;
    }
    if (!wait.Next()) return false;
  }
}

// The window pixel of a hex's middle at the map's view now (1024 x 768).
inline std::pair<int, int> HexOnScreen(int x, int y) {
  cGameLockGuard lock;
  const cMap& map = *g_Game->map;
  const float z = g_MapScale;
  const float mx = 83.0f * static_cast<float>(x) + 80.0f - map.viewX;
  const float my = 98.0f * static_cast<float>(y) + 85.0f + ((x & 1) ? 0.0f : 49.0f) - map.viewY;
  return {512 + static_cast<int>(mx * z), 384 + static_cast<int>(my * z)};
}

inline void ClickHex(int x, int y) {
  const auto [sx, sy] = HexOnScreen(x, y);
  PushClick(sx, sy);
}

// Waits until the view has come to rest where it was sent. A centring asked
// for from this thread waits for the main thread's next frame: until then
// the view rests where it was, and a click would land on the old picture.
inline bool WaitForViewAtRest() {
  return WaitUnderGameLock([] {
    const cMap& map = *g_Game->map;
    return !map.ViewRequestsPending() && map.viewX == map.targetX && map.viewY == map.targetY;
  });
}

// Ends the human turn as a player does, Q and Enter on its question, given
// again while the turn goes on; false when it never ended.
inline bool AskingToEndTurn();
inline bool EndTurnByKeys() {
  const auto ended = [] { return g_Game->GetGameState() != kStateHumanTurn; };
  for (int attempt = 0; attempt < 10; ++attempt) {
    PushKey(SDLK_q, SDL_SCANCODE_Q);
    WaitFramesUnderGameLock([&] { return AskingToEndTurn() || ended(); }, kSecondOfFrames);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (WaitFramesUnderGameLock(ended, 3 * kSecondOfFrames)) return true;
  }
  return false;
}

// The pause menu's "Back to the scenarios" (row 275) clicked, and Enter on
// the question it asks before the game is dropped.
inline void LeaveForTheScenarios() {
  PushClick(512, 439);
  if (WaitUnderGameLock([] { return dynamic_cast<cDialogPotwierdzenia*>(TopDialog.load()) != nullptr; }, 20))
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
}

// The view centred on the hex, and the hex clicked once the view is there.
// Q and Enter on its question end the acting human's turn. Each key is given
// again only while its own screen stands, so none spills into the next turn.
inline bool AskingToEndTurn() { return dynamic_cast<cDialogPotwKoncaTury*>(TopDialog.load()) != nullptr; }
inline bool EndTurnOf(int country) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    bool asking = false, playing = false;
    {
      cGameLockGuard lock;
      asking = AskingToEndTurn();
      playing = !asking && ModalDialogStack.empty() && g_Game->GetGameState() == kStateHumanTurn &&
                g_Game->controller.country && g_Game->controller.country->id == country;
    }
    if (asking) {
      PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
      if (WaitFramesUnderGameLock([] { return !AskingToEndTurn(); }, 5 * kSecondOfFrames)) return true;
    } else if (playing) {
      PushKey(SDLK_q, SDL_SCANCODE_Q);
      WaitFramesUnderGameLock(AskingToEndTurn, 3 * kSecondOfFrames);
    } else {
      return false;
    }
  }
  return false;
}

inline void CenterAndClickHex(int x, int y) {
  {
    cGameLockGuard lock;
    g_Game->map->CenterAtHex(x, y);
  }
  WaitForViewAtRest();
  ClickHex(x, y);
}

// The last lines of the log a start wrote in the folder on stderr, to show
// where a failed test stopped.
inline void PrintLogTailOf(const std::filesystem::path& folder, size_t count = 60) {
  std::string bytes = testutil::ReadBytes((folder / "ConsoleOut.txt").string());
  if (bytes.size() >= 2) bytes.erase(0, 2);  // the byte-order mark
  const std::wstring all = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / 2);
  std::vector<std::wstring> lines;
  for (size_t start = 0, end; (end = all.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
    lines.push_back(all.substr(start, end - start));
  std::fprintf(stderr, "The end of the log in %s:\n", folder.string().c_str());
  for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    std::fprintf(stderr, "%s\n", text::WideToUtf8(lines[i]).c_str());
}

inline void PrintLogTail(const testutil::LogCapture& log, size_t count = 60) {
  PrintLogTailOf(log.dir().path(), count);
}

// A log line a played game may show without a fault: the missing settings
// file of a fresh folder, the movies the tests leave out, and the computer's
// order whose way runs through cities its side does not hold (dropped, the
// unit planned anew).
inline bool ExpectedLogLine(const std::wstring& line) {
  return line.find(L"Settings.ini") != std::wstring::npos || line.find(L"Loading intro movie") != std::wstring::npos ||
         line.starts_with(L"ERROR: Nie znaleziono sciezki dla rozkazu nr ");
}

// The top dialog when it is a shown T; null otherwise.
template <typename T>
T* ShownTopDialog() {
  auto* d = dynamic_cast<T*>(TopDialog.load());
  return d && d->dialog.GetVisible() ? d : nullptr;
}

// Clicks the middle of a control of the top dialog until `done` (read under
// the game lock) holds; a click a busy frame lost is given again. False when
// the top dialog has no such control or `done` never comes.
template <typename F>
bool ClickTopDialogControl(int id, F done) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cDialog* top = TopDialog.load();
      if (CDXUTControl* c = top ? top->dialog.FindControl(id) : nullptr) {
        x = top->dialog.x + c->x + c->width / 2;
        y = top->dialog.y + c->y + c->height / 2;
      }
    }
    if (x < 0) return false;
    PushClick(x, y);
    if (WaitFramesUnderGameLock(done, 5 * kSecondOfFrames)) return true;
  }
  return false;
}

// The window pixel of the middle of an event dialog's first button: its
// first option, or the close button of an event without options. Read under
// the game lock.
inline std::pair<int, int> FirstEventButtonOnScreen(const cDialogEventu& d) {
  const CDXUTControl* b = d.dialog.FindControl(cDialogEventu::kFirstOption);
  if (!b) b = d.dialog.FindControl(cDialogEventu::kCloseWithoutOption);
  if (!b) return {512, 384};
  return {d.dialog.x + b->x + b->width / 2, d.dialog.y + b->y + b->height / 2};
}

// Answers what the end of an impulse asks of the player on its way: the
// first option of each scripted event, however many come in a row, Enter
// on the convoy results, and a sea battle left to its auto end and closed.
// Called on each poll under the game lock; it acts on a dialog once when it
// comes and again when it stays a while.
// True while one of them is on top.
class cImpulseDialogAnswerer {
public:
  bool operator()() {
    if (auto* sea = dynamic_cast<cSeaBattleMenu*>(g_CurrentMenu.load())) {
      if (sea != lastSea_ || Frames() >= actedAt_ + 2 * kSecondOfFrames) {
        lastSea_ = sea;
        actedAt_ = Frames();
        if (sea->ButtonEnabled(cSeaBattleMenu::kClose)) {
          PushKey(SDLK_c, SDL_SCANCODE_C);
        } else if (sea->ButtonEnabled(cSeaBattleMenu::kAutoEnd)) {
          PushKey(SDLK_e, SDL_SCANCODE_E);
        }
      }
      return true;
    }
    cDialog* top = TopDialog.load();
    const auto* event = dynamic_cast<cDialogEventu*>(top);
    const bool results = dynamic_cast<cDialogWynikuKonwojow*>(top) != nullptr;
    if (!event && !results) return false;
    // The serial, not the address: the next event's dialog may be built
    // where the last one was.
    if (top->Serial() != last_ || Frames() >= actedAt_ + 2 * kSecondOfFrames) {
      last_ = top->Serial();
      actedAt_ = Frames();
      if (event) {
        const auto [x, y] = FirstEventButtonOnScreen(*event);
        PushClick(x, y);
      } else {
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
      }
    }
    return true;
  }

private:
  uint64_t last_ = 0;
  const void* lastSea_ = nullptr;
  uint64_t actedAt_ = 0;
};

// Answers the impulse's dialogs until the line stands in the log; false when
// it has not come within a cGameWait of `tenths`.
inline bool AnswerImpulseDialogsUntilLogged(const wchar_t* line, int tenths = 1200) {
  cImpulseDialogAnswerer answer;
  for (cGameWait wait(tenths);;) {
    {
      cGameLockGuard lock;
      answer();
    }
    if (CountInLog(line) > 0) return true;
    if (!wait.Next()) return false;
  }
}

// Screenshots of the game's own frame, taken on request just before it is
// shown, and work handed to the main thread: the game's frame drawing is
// wrapped once the game is up.
inline std::atomic<fw::FrameRenderFn> g_shotGameRender{nullptr};
inline std::mutex g_shotMutex;
inline std::string g_shotPath;
inline uint64_t g_shotRequest = 0;  // counts the requests, under g_shotMutex
inline std::atomic<bool> g_shotTaken{false};
inline std::function<void()> g_mainWork;  // under g_shotMutex
inline uint64_t g_mainWorkAsked = 0;      // under g_shotMutex
inline std::atomic<uint64_t> g_mainWorkDone{0};

// Only a frame begun after the request is taken: one already drawn by then
// may show the game from before the state the test waited for.
inline void ShotRender(Device* device, double time, float elapsed) {
  uint64_t request = 0;
  {
    std::lock_guard<std::mutex> lock(g_shotMutex);
    if (!g_shotPath.empty()) request = g_shotRequest;
  }
  if (fw::FrameRenderFn render = g_shotGameRender.load()) render(device, time, elapsed);
  std::function<void()> work;
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(g_shotMutex);
    if (request != 0 && request == g_shotRequest && !g_shotPath.empty() && device) {
      g_shotTaken =
          gfx::SaveScreenshot(device->Renderer(), g_Settings.resolutionX, g_Settings.resolutionY, g_shotPath);
      g_shotPath.clear();
    }
    work.swap(g_mainWork);
    ticket = g_mainWorkAsked;
  }
  if (work) {
    work();
    g_mainWorkDone = ticket;
  }
}

// Wraps the frame drawing in force; again after a screen installed its own.
inline void InstallFrameShots() {
  if (fw::GetCallbackFrameRender() == &ShotRender) return;
  g_shotGameRender = fw::GetCallbackFrameRender();
  fw::SetCallbackFrameRender(&ShotRender);
}

// Runs `work` on the main thread after its next frame, where the game's own
// input handlers run, and waits for it: the game keeps some state of the
// screen for that thread alone. False when no frame came to run it.
inline bool RunOnMainThread(std::function<void()> work) {
  InstallFrameShots();
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(g_shotMutex);
    g_mainWork = std::move(work);
    ticket = ++g_mainWorkAsked;
  }
  const bool ran = WaitFrames([ticket] { return g_mainWorkDone.load() >= ticket; }, kSecondOfFrames);
  if (!ran) {
    std::lock_guard<std::mutex> lock(g_shotMutex);
    if (g_mainWorkAsked == ticket) g_mainWork = nullptr;
  }
  return g_mainWorkDone.load() >= ticket;
}

inline void RemoveFrameShots() {
  if (fw::GetCallbackFrameRender() == &ShotRender) fw::SetCallbackFrameRender(g_shotGameRender.load());
}

// The next frame saved as build/screenshots/<name>; false when none came.
// Tests run side by side in processes of their own: each test takes its own
// names, and the verdict is this process's own write, never the file's later
// presence, which another process could take away.
inline bool FrameShot(const std::string& name) {
  // A menu made since (the sea-battle screen) put the game's own frame
  // drawing back in force, without any test's wrapper around it.
  if (fw::GetCallbackFrameRender() == &RenderFrame) InstallFrameShots();
  const std::string path = std::string(CORVANEL_BINARY_DIR) + "/screenshots/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::remove(path);
  g_shotTaken = false;
  {
    std::lock_guard<std::mutex> lock(g_shotMutex);
    g_shotPath = path;
    ++g_shotRequest;
  }
  // The next frame begun takes it: by the second one counted after the
  // request, it was taken or the frame drawing is not wrapped. The limit
  // only stops a game that no longer draws.
  const uint64_t asked = Frames();
  const int limit = kStalledTenths * 2 * testutil::TimeScale();
  for (int i = 0; i < limit && !g_shotTaken && Frames() < asked + 2; ++i) sys::SleepMs(50);
  {
    std::lock_guard<std::mutex> lock(g_shotMutex);
    g_shotPath.clear();
  }
  return g_shotTaken;
}

// The built game folder copied into the capture's scratch folder, without the
// movies, so the intro goes straight to the logos.
// Lines added to the copied game folder's Settings.ini; a later section of
// the same name adds to the earlier one.
inline void AddSettings(const testutil::LogCapture& log, const std::string& text) {
  const std::string path = (std::filesystem::path(log.dir().path()) / "Settings.ini").string();
  std::string before;
  if (std::filesystem::exists(path)) before = testutil::ReadBytes(path);
  testutil::WriteBytes(path, before + text);
}

// The first `from` in a file of the copied game folder made `to`: a
// scenario fixed for one test.
inline void ReplaceOnce(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string text = testutil::ReadBytes(file.string());
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  testutil::WriteBytes(file.string(), text);
}

inline void CopyGameFolder(const testutil::LogCapture& log) {
  const std::filesystem::path game = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
  ASSERT_TRUE(std::filesystem::is_directory(game)) << "build the game_folder target";
  std::filesystem::copy(game, log.dir().path(), std::filesystem::copy_options::recursive);
  for (const char* movie : {"intro.avi", "intro2.avi", "intro3.avi"})
    std::filesystem::remove(std::filesystem::path(log.dir().path()) / "data" / movie);
  // The computer's turn unwatched: its moves, strikes, deployments and
  // replacements wait for nobody. Its result dialogs keep their delay.
  // Frames at the preferences' limit of 25 a second: a sanitized frame costs
  // many times a plain one, and tests that run side by side share the cores.
  AddSettings(log,
              "[Delay]\r\nAIMoveBefore=0\r\nAIMoveBetween=0\r\nAIMoveAfter=0\r\nAICombatBefore=0\r\n"
              "AICombatAfter=0\r\nAIDeployBefore=0\r\nAIDeployAfter=0\r\nAIReplacementBefore=0\r\n"
              "AIReplacementAfter=0\r\n[Main]\r\nFPSLimit=25\r\n");
}

// The program keeps its music manager and its last menu until the process
// ends; each start in one process makes others, so the earlier ones are kept
// reachable here for the leak check. A static that only holds a pointer
// would be optimised away.
inline void KeepWhatAStartLeaves() {
  static std::vector<const void*>* const kept = new std::vector<const void*>();
  kept->push_back(g_MusicManager);
  kept->push_back(g_CurrentMenu.load());
}

class Player {
public:
  // Each step gives its input, then waits for the screen it leads to to say
  // so in the log; the input is given again only when nothing came of it.
  bool Until(const wchar_t* banner, const std::function<void()>& input, int waitTenths = 100) {
    // Events may be pushed once the window system is up. Seen once is
    // enough: ending a turn starts the log afresh, without that line.
    while (!done_ && !deviceUp_) {
      deviceUp_ = LogText().find(L"Device create end") != std::wstring::npos;
      if (!deviceUp_) sys::SleepMs(100);
    }
    // The wait for each input in frames: a tenth of a second of play each.
    for (int attempt = 0; attempt < 40 && !done_; ++attempt) {
      input();
      if (WaitFrames([&] { return LogText().find(banner) != std::wstring::npos; }, waitTenths * kSecondOfFrames / 10))
        return true;
    }
    return false;
  }

  // From the intro through the main menu, the scenario list, the loading
  // screen and the scenario settings to the started demo game, the first
  // country of the list played by the player; how many of the five steps came.
  int StartDemoGame() {
    int reached = 0;
    if (Until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) reached = 1;
    // The start button (layout row 71) by mouse.
    if (reached == 1 && Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) reached = 2;
    // The demo scenario is selected; its start button (row 200) hands it to the loader.
    if (reached == 2 && Until(L"----- Loading -----", [] { PushClick(870, 692); })) reached = 3;
    if (reached == 3 && Until(L"----- Scenario Settings Menu -----", [] {})) reached = 4;
    // Germany is the demo's human country; the player starts (row 246) as it
    // is. The list's first country is selected, and its radio buttons would
    // hand that one to a human as well.
    if (reached == 4 && Until(L"============== Enjoy your game :)", [] {
          PushClick(880, 684);
        })) {
      reached = 5;
    }
    return reached;
  }

  // As StartDemoGame, with the United Kingdom's row of the countries list
  // and then its Human radio clicked first: a hot-seat game of Germany and
  // the United Kingdom. False when a step came to nothing.
  bool StartHotSeatWithTheUnitedKingdom() {
    constexpr int kUnitedKingdom = 3;
    if (!Until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return false;
    if (!Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) return false;
    if (!Until(L"----- Loading -----", [] { PushClick(870, 692); })) return false;
    if (!Until(L"----- Scenario Settings Menu -----", [] {})) return false;
    bool seated = false;
    for (int attempt = 0; attempt < 10 && !seated; ++attempt) {
      PushClick(115, 468);
      LetFramesPass(3);
      PushClick(412, 337);
      seated = WaitFramesUnderGameLock(
          [] { return g_Game && g_Game->GetCountry(kUnitedKingdom)->humanControlled; }, 2 * kSecondOfFrames);
    }
    return seated && Until(L"============== Enjoy your game :)", [] { PushClick(880, 684); });
  }

  // Runs the game's entry on this thread and `play` on the player's, then
  // closes the window until the entry returns; the entry's exit code.
  int Run(const std::function<void(Player&)>& play) {
    // A test that chose the worker's seed keeps it.
    const bool ownWorkerSeed = WorkerSeed() >= 0;
    SetStartSeed(kStartSeed);
    if (!ownWorkerSeed) SetWorkerSeed(kWorkerSeed);
    std::thread player([&] {
      play(*this);
      while (!done_) {
        fw::RequestClose();
        sys::SleepMs(50);
      }
    });
    const int code = WinMain(nullptr, nullptr, nullptr, 0);
    done_ = true;
    player.join();
    // The player's thread may have asked once more while the window closed.
    fw::DropCloseRequest();
    SetStartSeed(-1);
    if (!ownWorkerSeed) SetWorkerSeed(-1);
    return code;
  }

private:
  std::atomic<bool> done_{false};
  // Only the player's thread reads and writes it.
  bool deviceUp_ = false;
};

// Presses the key until `done`, read under the game lock, holds; a busy
// machine may drop a key given before the screen was ready for it.
inline bool PressUntil(SDL_Keycode key, SDL_Scancode code, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    PushKey(key, code);
    if (WaitFramesUnderGameLock(done, 2 * kSecondOfFrames)) return true;
  }
  return false;
}

// Whatever step failed, no dialog stays on the stack when the window
// closes: Escape while one shows, C while the convoys dialog hides.
inline void CloseEveryDialog() {
  for (int attempt = 0; attempt < 30; ++attempt) {
    bool hidden = false;
    if (WaitFramesUnderGameLock(
            [&] {
              cDialog* top = TopDialog.load();
              hidden = top && !top->dialog.GetVisible();
              return ModalDialogStack.empty();
            },
            kSecondOfFrames / 2))
      return;
    if (hidden) PushKey(SDLK_c, SDL_SCANCODE_C);
    else PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  }
}

// Runs its step when the player's part ends, however it ends.
struct RunAtExit {
  std::function<void()> run;
  ~RunAtExit() { run(); }
};

// Clicks a unit's hex, centred first, until the unit is the selected one.
inline bool SelectByClick(const cJednostka* unit) {
  int x = 0, y = 0;
  {
    cGameLockGuard lock;
    x = unit->x;
    y = unit->y;
  }
  for (int attempt = 0; attempt < 4; ++attempt) {
    CenterAndClickHex(x, y);
    if (WaitFramesUnderGameLock([&] { return g_Game->controller.selectedUnit == unit; }, 3 * kSecondOfFrames))
      return true;
  }
  return false;
}

// Q and its question end the turns, the demo's events answered and a new
// turn's banner closed by a click, until the end of the impulse shows the
// convoy results; empty when they show, else where the player got stuck.
inline std::string EndTurnsUntilConvoyResults() {
  cImpulseDialogAnswerer answer;
  for (int turn = 0; turn < 6; ++turn) {
    if (!EndTurnByKeys()) return "the turn did not end";
    bool results = false, banner = false;
    if (!WaitUnderGameLock(
            [&] {
              cDialog* top = TopDialog.load();
              if (dynamic_cast<cDialogEventu*>(top)) {
                answer();
                return false;
              }
              results = dynamic_cast<cDialogWynikuKonwojow*>(top) != nullptr;
              banner = dynamic_cast<cDialogNowejTury*>(top) != nullptr;
              return results || banner;
            },
            1800))
      break;
    if (results) return {};
    for (int attempt = 0; attempt < 20 && banner; ++attempt) {
      PushClick(100, 100);
      banner = !WaitFramesUnderGameLock([] { return ModalDialogStack.empty(); }, 2 * kSecondOfFrames);
    }
  }
  return "no convoy results";
}

// A control of the current menu when it is a T; null otherwise.
template <typename T>
T* MenuControl(int id) {
  cMenu* menu = g_CurrentMenu.load();
  return menu ? dynamic_cast<T*>(menu->dialog.FindControl(id)) : nullptr;
}

// The text of the current menu's edit box; empty when it has none.
inline std::wstring MenuEditText(int id) {
  auto* edit = MenuControl<CDXUTEditBox>(id);
  return edit ? std::wstring(edit->GetText()) : std::wstring();
}

// Clicks the middle of a control of the current menu, or of a tab of its tab
// frame when `tab` is 0 or more, until `done` holds.
template <typename F>
bool ClickMenu(int id, int tab, F done) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu;
      CDXUTControl* c = menu ? menu->dialog.FindControl(id) : nullptr;
      if (auto* tabs = dynamic_cast<CDXUTTabFrame*>(c); tabs && tab >= 0 && tab < tabs->GetTabCount()) {
        int left = tabs->stripRect.left;
        for (int i = 0; i < tab; ++i) left += tabs->GetTab(i)->captionWidth + 20;
        x = menu->dialog.x + left + (tabs->GetTab(tab)->captionWidth + 20) / 2;
        y = menu->dialog.y + (tabs->stripRect.top + tabs->stripRect.bottom) / 2;
      } else if (c && tab < 0) {
        x = menu->dialog.x + c->x + c->width / 2;
        y = menu->dialog.y + c->y + c->height / 2;
      }
    }
    if (x >= 0) PushClick(x, y);
    if (WaitFramesUnderGameLock(done, 2 * kSecondOfFrames)) return true;
  }
  return false;
}

// A new e-mail game of the demo at its settings: Germany Anna's, the
// Kingdom Ben's, as the e-mail tab sets them up; the name as given. The
// first at the settings already shown.
inline bool SeatAnEmailDuelHere(const wchar_t* name) {
  constexpr int kGermany = 1, kUnitedKingdom = 3;
  constexpr int kAnna = 1, kBen = 2;
  cGameLockGuard lock;
  auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
  if (!menu || !g_Game) return false;
  cGame& game = *g_Game;
  game.pbemPlayers = {{kAnna, L"Anna", L"anna@example.org"}, {kBen, L"Ben", L"ben@example.org"}};
  for (cCountry* c : game.countries) {
    c->humanControlled = false;
    c->pbemPlayerId = 0;
  }
  game.GetCountry(kGermany)->humanControlled = true;
  game.GetCountry(kGermany)->pbemPlayerId = kAnna;
  game.GetCountry(kUnitedKingdom)->humanControlled = true;
  game.GetCountry(kUnitedKingdom)->pbemPlayerId = kBen;
  static_cast<CDXUTCheckBox*>(menu->dialog.FindControl(234))->ApplyChecked(true, false, false);
  static_cast<CDXUTEditBox*>(menu->dialog.FindControl(236))->SetContents(name);
  return true;
}
inline bool SeatAnEmailDuel(Player& p, const wchar_t* name) {
  if (!p.Until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return false;
  if (!p.Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) return false;
  if (!p.Until(L"----- Loading -----", [] { PushClick(870, 692); })) return false;
  if (!p.Until(L"----- Scenario Settings Menu -----", [] {})) return false;
  return SeatAnEmailDuelHere(name);
}

// Waits until a started game shows its map in a human turn.
inline bool WaitForTheMapInAHumanTurn() {
  return WaitUnderGameLock([] { return g_Game && g_Game->map && g_Game->GetGameState() == kStateHumanTurn; });
}

}  // namespace screendriver
