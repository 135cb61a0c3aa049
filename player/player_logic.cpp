/*
 * Turns menu commands, keys, drops and scroll events into moves through the play list and calls on
 * the sequencer playback. Loading an entry converts it into one temporary MIDI file, which
 * playback then opens by path, so Index is set first and the load follows. Playing after a load is
 * posted to the window as a command, not called. Playback calls back into MelodyEnded when it
 * closes, even in the middle of a load, and there the next entry, a repeat or the end of the
 * program is chosen.
 */
#include "player/player_logic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/command_line.h"
#include "core/file_io.h"
#include "core/format_table.h"
#include "core/text_encoding.h"

namespace tonbo {
namespace {

constexpr const char* kTitle = "RINKA";
constexpr const char* kClipboardEntry = "clip.txt";
// Ten ticks of the 100 ms timer keep a title on show for about a second.
constexpr int kTitleTicks = 10;

// Scan codes of the keys the window acts on.
constexpr int kScanCtrl = 0x1D;
constexpr int kScanSpace = 0x39;
constexpr int kScanPeriod = 0x34;
constexpr int kScanT = 0x14;
constexpr int kScanV = 0x2F;
constexpr int kScanB = 0x30;
constexpr int kScanN = 0x31;

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

uint32_t MillisecondsSinceBoot() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

PlayerCommandLine CommandLineFromArguments(int argc, char** argv) {
  if (argc == 2 && IsFile(argv[1])) return {true, argv[1]};
  return {false, JoinArguments(argc, argv)};
}

PlayerLogic::PlayerLogic(const PlayerSettings& settings, MidiDevice& device, PlayerView& view, std::string tempFile)
    : LoopPlay(settings.LoopPlay),
      AutoPlay(settings.AutoPlay),
      AutoClose(settings.AutoClose),
      playList_(converter_, settings.Files),
      playback_(device, *this),
      view_(view),
      PlayerTempFile(std::move(tempFile)),
      ticks_(MillisecondsSinceBoot) {
  // Members are built in the order the class declares them, and playList_ is built on converter_,
  // so converter_ has to stay declared before it.
  converter_.state.Velocity = settings.Volume;
  converter_.state.Transpose = settings.Key;
  converter_.state.Speed = settings.Speed;
  converter_.state.Program = settings.Melody;
  converter_.TxtFileAs = settings.TxtFileAs;
}

void PlayerLogic::Start(const PlayerCommandLine& commandLine) {
  view_.SetPreviousButton(false);
  view_.SetNextButton(false);
  view_.SetMenuItemChecked(kCmdRepeat, LoopPlay);
  for (int id : {kCmdPrevious, kCmdFirst, kCmdNext, kCmdShuffle}) view_.SetMenuItemEnabled(id, false);

  playList_.Clear();
  if (commandLine.quoted)
    playList_.AddQuotedPath(commandLine.text);
  else
    playList_.AddCommandLine(commandLine.text);
  if (playList_.Count() == 0) {
    // With nothing to play at start-up the window stays for the user, and the end of a melody
    // opened later must not close it.
    AutoClose = false;
    return;
  }
  converter_.ReloadInput = true;
  playList_.Index = 0;
  LoadStep(AutoPlay ? 0 : 1);
}

// The cases that clear AutoClose keep the window open after a melody ends, since the user has
// taken over. Stop has no such line: closing in mid-melody makes MelodyEnded clear it.
void PlayerLogic::Command(int id, int lParam) {
  switch (id) {
    case kCmdPlay: return Play();
    case kCmdStop: return Stop();
    case kCmdPause:
      AutoClose = false;
      return playback_.Pause();
    case kCmdOpen: return Open();
    case kCmdLoad: return LoadStep(lParam);
    case kCmdAbout:
      AutoClose = false;
      return view_.ShowAbout();
    case kCmdRepeat:
      AutoClose = false;
      LoopPlay = !LoopPlay;
      return view_.SetMenuItemChecked(kCmdRepeat, LoopPlay);
    case kCmdPrevious:
      AutoClose = false;
      // Keys post these commands even while the buttons and menu items are disabled, so the bounds
      // are tested here again.
      if (playList_.Index > 0) MoveTo(playList_.Index - 1);
      return;
    case kCmdNext:
      AutoClose = false;
      if (playList_.Index + 1 < playList_.Count()) MoveTo(playList_.Index + 1);
      return;
    case kCmdFirst:
      AutoClose = false;
      if (playList_.Index > 0) MoveTo(0);
      return;
    case kCmdShuffle: return Shuffle();
    case kCmdClipboard: return PlayClipboard();
    case kCmdAlwaysOnTop:
      AutoClose = false;
      AlwaysOnTop = !AlwaysOnTop;
      view_.SetMenuItemChecked(kCmdAlwaysOnTop, AlwaysOnTop);
      return view_.SetAlwaysOnTop(AlwaysOnTop);
    default: return;
  }
}

void PlayerLogic::KeyDown(int scanCode) {
  switch (scanCode) {
    case kScanCtrl: ControlFlag = true; return;
    case kScanSpace: return view_.PostCommand(Playing() ? kCmdPause : kCmdPlay, 0);
    case kScanPeriod: return view_.PostCommand(kCmdStop, 0);
    default: break;
  }
  if (!ControlFlag) return;
  switch (scanCode) {
    case kScanT: return view_.PostCommand(kCmdFirst, 0);
    case kScanV: return view_.PostCommand(kCmdClipboard, 0);
    case kScanB: return view_.PostCommand(kCmdPrevious, 0);
    case kScanN: return view_.PostCommand(kCmdNext, 0);
    default: return;
  }
}

void PlayerLogic::KeyUp(int scanCode) {
  if (scanCode == kScanCtrl) ControlFlag = false;
}

void PlayerLogic::MenuOpening() { view_.SetMenuItemEnabled(kCmdClipboard, view_.ClipboardHasText()); }

// ------------------------------------------------------------ playback

void PlayerLogic::Play() {
  const int state = playback_.SequencerState;
  if (state == SequencerPlayback::kPlaying) return;
  if (view_.ControlKeyHeld() && playList_.HasCurrent()) {
    // Converted again, with the settings as they are now.
    converter_.ReloadInput = true;
    Load(playList_.Entry(playList_.Index));
    // Load leaves the state closed through SetFile, so the state saved above is put back. A melody
    // paused at 5000 ms then resumes at 5000 ms of the new conversion, because SetFile leaves
    // SequencerPosition alone.
    if (state == SequencerPlayback::kPaused) playback_.SequencerState = SequencerPlayback::kPaused;
  }
  if (playback_.SequencerState == SequencerPlayback::kPaused) {
    playback_.Resume();
  } else {
    if (playList_.Count() == 0) Open();
    playback_.PlayFromStart();
  }
  // Set last, as the length is read from the device only once the file is open.
  view_.SetPositionRange(playback_.SequencerLength);
}

void PlayerLogic::Stop() {
  playback_.Close();
  view_.SetPosition(0);
}

void PlayerLogic::Timer() {
  // While paused the device is closed, and SequencerPosition holds the place where a pause or a
  // drag left it; polling then would lose it.
  if (Playing()) playback_.Poll();
  view_.SetPosition(playback_.SequencerPosition);
  if (TitleCountdown > 0) {
    --TitleCountdown;
    return;
  }
  if (playback_.SequencerLength > 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%4d / %4d", playback_.SequencerPosition, playback_.SequencerLength);
    view_.SetTimeText(text);
  }
}

void PlayerLogic::Scroll(ScrollCode code, int thumbPosition) {
  AutoClose = false;
  if (!playList_.HasCurrent()) return;
  if (code == ScrollCode::EndScroll) {
    // Only a drag that interrupted playback (SeekState 1) resumes. After a drag on a stopped
    // melody the state stays paused, so a later Play starts from the chosen place.
    if (playback_.SequencerState == SequencerPlayback::kPaused && SeekState == 1) playback_.Resume();
    SeekState = 0;
    return;
  }
  if (code == ScrollCode::Other) return;
  switch (playback_.SequencerState) {
    case SequencerPlayback::kClosed:
      SeekState = 2;
      playback_.Prepare();
      view_.SetPositionRange(playback_.SequencerLength);
      break;
    case SequencerPlayback::kPlaying:
      SeekState = 1;
      // Pause comes before the position is changed below, because it polls the device and would
      // overwrite the new value.
      playback_.Pause();
      break;
    default:
      if (SeekState == 0) SeekState = 2;
      break;
  }
  int& position = playback_.SequencerPosition;
  const int length = playback_.SequencerLength;
  switch (code) {
    case ScrollCode::LineLeft: position = std::max(0, position - 1); break;
    case ScrollCode::PageLeft: position = std::max(0, position - 10); break;
    case ScrollCode::LineRight: position = std::min(length, position + 1); break;
    case ScrollCode::PageRight: position = std::min(length, position + 10); break;
    case ScrollCode::ThumbTrack: position = std::clamp(thumbPosition, 0, std::max(0, length)); break;
    default: break;
  }
  Timer();
}

// ------------------------------------------------------------ loading

void PlayerLogic::EmptyTempFile() {
  // Truncated in place, which needs no room on a full disk; never through a
  // link planted where the file was.
  const int fd = ::open(PlayerTempFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

void PlayerLogic::Load(const std::string& path) {
  const int type = converter_.SourceTypeFromPath(path);
  bool converted = false;
  if ((IsFile(path) || path == kClipboardEntry) && type > 0) {
    converter_.state.SilentTrack = 1;
    converted = bool(converter_.ConvertForPlayer(path, PlayerTempFile, type, kTargetMidi));
  }
  if (!converted) {
    // The temporary file may still hold the previous melody; once emptied, it can't be played
    // under the new entry's name.
    EmptyTempFile();
    ResetConversionState(converter_.state);
    playback_.SequencerLength = 0;
    view_.SetPositionRange(0);
  }
  // SetFile may close a playing melody and so run MelodyEnded, which blanks the time display. The
  // texts set below therefore have to come after it.
  playback_.SetFile(PlayerTempFile);
  UpdateControls();
  view_.SetTitle(type <= 0 ? std::string(kTitle) : "[" + FileNameOf(path) + "] " + kTitle);
  view_.SetTimeText(Cp932ToUtf8(converter_.state.Title.view()));
}

void PlayerLogic::LoadStep(int lParam) {
  view_.SetPosition(0);
  converter_.ReloadInput = true;
  CurrentEntryPath = playList_.HasCurrent() ? playList_.Entry(playList_.Index) : std::string();
  Load(CurrentEntryPath);
  if (lParam == 0 && playList_.Count() > 0) {
    view_.PostCommand(kCmdPlay, 0);
    // Set after Load, because MelodyEnded zeroes the countdown.
    if (!converter_.state.Title.empty()) TitleCountdown = kTitleTicks;
  }
}

void PlayerLogic::MoveTo(int index) {
  // Read before loading, which closes a playing melody. Thus a move while playing plays the new
  // entry, and a move while paused or stopped only loads it.
  const int lParam = LoadParam();
  playList_.Index = index;
  LoadStep(lParam);
}

void PlayerLogic::UpdateControls() {
  const bool back = playList_.Index > 0;
  const bool forward = playList_.Index + 1 < playList_.Count();
  view_.SetPreviousButton(back);
  view_.SetNextButton(forward);
  view_.SetMenuItemEnabled(kCmdPrevious, back);
  view_.SetMenuItemEnabled(kCmdFirst, back);
  view_.SetMenuItemEnabled(kCmdNext, forward);
  view_.SetMenuItemEnabled(kCmdShuffle, playList_.Count() >= 2);
}

// ------------------------------------------------------------ the play list

void PlayerLogic::Open() {
  AutoClose = false;
  const std::optional<std::string> chosen = view_.AskForFile(CurrentEntryPath);
  if (!chosen) return;
  if (view_.ControlKeyHeld()) {
    if (playList_.Full()) return;
  } else {
    playList_.Clear();
  }
  // Count before Add is the index the new entry gets: 3 with three entries there, 0 after Clear.
  playList_.Index = playList_.Count();
  playList_.Add(*chosen);
  CurrentEntryPath = playList_.HasCurrent() ? playList_.Entry(playList_.Index) : std::string();
  converter_.ReloadInput = true;
  // Load instead of LoadStep, so no play command is posted; Play calls this method and starts
  // playback itself.
  Load(CurrentEntryPath);
}

void PlayerLogic::Drop(const std::vector<std::string>& paths, bool control) {
  const std::vector<std::string> old = playList_.Entries();
  const int oldCount = playList_.Count();
  if (!control) playList_.Clear();
  for (const std::string& path : paths) {
    if (playList_.Full()) break;
    playList_.Add(path);
  }
  const bool nothing = paths.empty() || (control && playList_.Count() == oldCount) || playList_.Count() == 0;
  if (nothing) {
    playList_.Assign(old);
    return;
  }
  playList_.Index = control ? oldCount : 0;
  converter_.ReloadInput = true;
  LoadStep(AutoPlay ? 0 : 1);
}

void PlayerLogic::Shuffle() {
  const int count = playList_.Count();
  for (int i = 0; i < count; ++i) {
    const uint32_t r = random_();
    // The generator repeats the same sequence in each run, and the clock varies the result. With 5
    // entries, r = 48271 and ticks_() = 70003 this is (1 + 4467) % 5 = 3. An empty list never gets
    // here, so there is no division by zero.
    const int j = int((r % uint32_t(count) + ticks_() % 65536u) % uint32_t(count));
    playList_.Swap(i, j);
  }
  playList_.Index = 0;
  converter_.ReloadInput = true;
  LoadStep(LoadParam());
}

void PlayerLogic::PlayClipboard() {
  if (!view_.ClipboardHasText()) return;
  playList_.Clear();
  playList_.Append(kClipboardEntry);
  playList_.Index = 0;
  converter_.ReloadInput = true;
  LoadStep(0);
}

void PlayerLogic::MelodyEnded() {
  view_.SetTimeText("");
  view_.SetPosition(0);
  TitleCountdown = 0;
  // Close reports stops and natural ends alike. Position equal to length marks the natural end,
  // and CompletionNotice polls just before closing so that the two can match. Anything else, or an
  // open dialog, ends the chain and cancels AutoClose.
  if (view_.ModalDialogOpen() || playback_.SequencerPosition != playback_.SequencerLength) {
    AutoClose = false;
    return;
  }
  const int count = playList_.Count();
  if (count >= 2) {
    if (playList_.Index + 1 < count || LoopPlay) {
      // Past the last entry LoopPlay wraps around: (2 + 1) % 3 = 0.
      playList_.Index = (playList_.Index + 1) % count;
      // Posted, since this can run inside Load through SetFile; a direct load would nest in it.
      view_.PostCommand(kCmdLoad, 0);
    } else if (AutoClose) {
      view_.CloseWindow();
    }
  } else if (LoopPlay) {
    view_.PostCommand(kCmdPlay, 0);
  } else if (AutoClose) {
    view_.CloseWindow();
  }
}

}  // namespace tonbo
