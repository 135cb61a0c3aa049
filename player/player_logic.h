#pragma once
// The player's behaviour without its window: start-up from the settings
// and the command line, the commands of the menu, buttons and keys, the
// play list's walking and its end-of-melody table, loading an entry into
// the temporary MIDI file, the sequencer states, the position bar and the
// 100-ms timer step. The window (TOKIWA) forwards its events here and does
// what PlayerView asks; everything runs on the window thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/converter.h"
#include "platform/temp_file.h"
#include "player/commands.h"
#include "player/midi_device.h"
#include "player/play_list.h"
#include "player/player_view.h"
#include "player/sequencer_playback.h"
#include "player/settings.h"

namespace tonbo::rinka {

// The position bar's scroll codes.
enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, ThumbTrack, EndScroll, Other };

// The melodies the command line names (core/command_line.h says how the
// arguments are read): melody files, folders and play lists, only regular
// files among them; `lone` a single argument naming a regular file, taken
// whatever its type. `notes` says what was passed over.
struct PlayerCommandLine {
  bool lone = false;
  std::vector<std::string> paths;
  std::vector<std::string> notes;
};
PlayerCommandLine CommandLineFromArguments(int argc, char** argv, const Converter& types);

// The time display: position and length as "m:ss / m:ss", each as h:mm:ss
// from an hour on.
std::string PositionText(int positionMs, int lengthMs);

// How far the position moves: the bar's arrows and the wheel over it, its
// trough, and the Left and Right keys.
inline constexpr int kLineStepMs = 1000;
inline constexpr int kPageStepMs = 10000;
inline constexpr int kKeyStepMs = 5000;

class PlayerLogic final : private PlaybackHost {
 public:
  // `tempFile`: PlayerTempFile, the MIDI file every load writes.
  PlayerLogic(const PlayerSettings& settings, MidiDevice& device, PlayerView& view, TempFile& tempFile);

  // The control states of start-up, then the command line.
  void Start(const PlayerCommandLine& commandLine);

  // WM_COMMAND: `lParam` only matters for kCmdLoad (0: play after loading)
  // and kCmdPlay (kAutomaticPlay: the list moving on by itself).
  void Command(int id, int lParam = 0);
  // `controlHeld`: the keyboard's Ctrl at this key, which the Ctrl flag
  // follows, so that a Ctrl let go in another window is not held here.
  void KeyDown(int scanCode, bool controlHeld);
  void KeyUp(int scanCode);
  // The window has the keyboard again.
  void FocusIn(bool controlHeld);
  // The 100-ms timer, and the step the position bar runs itself.
  void Timer();
  void Scroll(ScrollCode code, int thumbPosition = 0);
  // A seek by `deltaMs` at once, as a step of the bar followed by its
  // release (the keys and the wheel).
  void SeekBy(int deltaMs);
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
  const std::string& tempFile() const { return PlayerTempFile.path(); }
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

  // The lParam of a kCmdPlay the list posts itself.
  static constexpr int kAutomaticPlay = 1;

 private:
  // Why the loaded entry cannot be played: in the window's words, and in
  // English for standard error.
  struct Unplayable {
    std::string reason;
    std::string detail;
    // A failure to read or convert, in both words.
    static Unplayable Of(const IoResult& why);
  };

  // PlaybackHost
  void ShowSequencerError(SequencerFailure failure, const IoResult& why) override;
  void StartPositionTimer() override { view_.StartPositionTimer(); }
  void StopPositionTimer() override { view_.StopPositionTimer(); }
  void MelodyEnded() override;

  void Play(bool automatic);
  void Stop();
  void Open();
  void LoadStep(int lParam, bool passingOver = false);
  std::optional<Unplayable> Convert(const std::string& path, int type);
  // The list moving on by itself past the entry that cannot be played.
  void PassOver();
  void NothingPlayable();
  void BeginSeek();
  void EndSeek();
  void SayPassedOver();
  void MoveTo(int index);
  void Shuffle();
  void PlayClipboard();
  void UpdateControls();
  bool Playing() const { return playback_.SequencerState == SequencerPlayback::kPlaying; }
  int LoadParam() const { return Playing() ? 0 : 1; }

  Converter converter_{Program::Player};
  PlayList playList_;
  SequencerPlayback playback_;
  PlayerView& view_;
  TempFile& PlayerTempFile;
  std::string loaded_;                    // the path the last Load took
  std::optional<Unplayable> unplayable_;  // its reason, when it cannot be played
  int failedRun_ = 0;                     // entries passed over one after another since one last played
  std::minstd_rand random_;               // never seeded, as the old generator
  std::function<uint32_t()> ticks_;
};

}  // namespace tonbo::rinka
