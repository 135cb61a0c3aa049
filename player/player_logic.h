#pragma once
// The player's behaviour without its window: start-up from the settings
// and the command line, the commands of the menu, buttons and keys, the
// play list's walking and its end-of-melody table, loading an entry into
// the temporary MIDI file, the sequencer states, the position bar and the
// 100-ms timer step. The window (TOKIWA) forwards its events here and does
// what PlayerView asks; everything runs on the window thread.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/converter.h"
#include "player/midi_device.h"
#include "player/play_list.h"
#include "player/player_view.h"
#include "player/sequencer_playback.h"
#include "player/settings.h"

namespace tonbo {

// Command identifiers (the menu's, the buttons' and the keys').
enum PlayerCommand : int {
  kCmdPlay = 11,
  kCmdStop = 12,
  kCmdPause = 13,
  kCmdOpen = 14,
  kCmdLoad = 30,
  kCmdAbout = 104,
  kCmdRepeat = 110,
  kCmdPrevious = 111,
  kCmdNext = 112,
  kCmdFirst = 115,
  kCmdShuffle = 116,
  kCmdClipboard = 162,
  kCmdAlwaysOnTop = 300,
};

// The position bar's scroll codes.
enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, ThumbTrack, EndScroll, Other };

// How the program was started: one path taken whole (a single argument
// that names an existing file), or a line cut into candidates.
struct PlayerCommandLine {
  bool quoted = false;
  std::string text;
};
// A single argument naming an existing file is taken whole; otherwise the
// arguments joined by spaces are cut, so an unquoted path with spaces is
// still found.
PlayerCommandLine CommandLineFromArguments(int argc, char** argv);

class PlayerLogic final : private PlaybackHost {
 public:
  // `tempFile`: PlayerTempFile, the MIDI file every load writes.
  PlayerLogic(const PlayerSettings& settings, MidiDevice& device, PlayerView& view, std::string tempFile);

  // The control states of start-up, then the command line.
  void Start(const PlayerCommandLine& commandLine);

  // WM_COMMAND: `lParam` only matters for kCmdLoad (0: play after loading).
  void Command(int id, int lParam = 0);
  void KeyDown(int scanCode);
  void KeyUp(int scanCode);
  // The 100-ms timer, and the step the position bar runs itself.
  void Timer();
  void Scroll(ScrollCode code, int thumbPosition = 0);
  void Drop(const std::vector<std::string>& paths, bool control);
  // The menu is opening: item 162 only while the clipboard holds text.
  void MenuOpening();
  // The sequencer's completion notice, brought to the window thread.
  void CompletionNotice() { playback_.CompletionNotice(); }
  // Loads a play-list entry (or any path) into the temporary file.
  void Load(const std::string& path);

  Converter& converter() { return converter_; }
  PlayList& playList() { return playList_; }
  const PlayList& playList() const { return playList_; }
  SequencerPlayback& playback() { return playback_; }
  const SequencerPlayback& playback() const { return playback_; }
  const std::string& tempFile() const { return PlayerTempFile; }
  // The shuffle's clock (GetTickCount); tests fix it.
  void SetTickSource(std::function<uint32_t()> ticks) { ticks_ = std::move(ticks); }

  bool LoopPlay;
  bool AutoPlay;
  bool AutoClose;
  bool AlwaysOnTop = false;
  bool ControlFlag = false;  // Ctrl held, by the window's own key events
  int SeekState = 0;         // 1: a drag interrupted playback; 2: a drag while not playing
  int TitleCountdown = 0;    // timer ticks the melody title stays in the time display
  std::string CurrentEntryPath;

 private:
  // PlaybackHost
  void ShowSequencerError(const std::string& text) override { view_.ShowError(text); }
  void StartPositionTimer() override { view_.StartPositionTimer(); }
  void StopPositionTimer() override { view_.StopPositionTimer(); }
  void MelodyEnded() override;

  void Play();
  void Stop();
  void Open();
  void LoadStep(int lParam);
  void MoveTo(int index);
  void Shuffle();
  void PlayClipboard();
  void UpdateControls();
  bool Playing() const { return playback_.SequencerState == SequencerPlayback::kPlaying; }
  int LoadParam() const { return Playing() ? 0 : 1; }
  void EmptyTempFile();

  Converter converter_{Program::Player};
  PlayList playList_;
  SequencerPlayback playback_;
  PlayerView& view_;
  const std::string PlayerTempFile;
  std::minstd_rand random_;  // never seeded, as the old generator
  std::function<uint32_t()> ticks_;
};

}  // namespace tonbo
