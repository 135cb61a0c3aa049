/*
 * Turns menu commands, keys, bar movements and timer ticks into loads, playback and window
 * updates. An entry is converted to MIDI, written to the one temporary file, parsed as a check and
 * handed to the sequencer playback. Play is then posted as a command instead of being called, so
 * it runs after the load has returned. The end of a melody comes back through MelodyEnded, which
 * posts the next load. The list's index, unplayable_ and the sequencer state are shared by these
 * paths: code that moves the index must load afterwards, or the temporary file no longer matches
 * the current entry.
 */
#include "player/player_logic.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "core/command_line.h"
#include "core/file_io.h"
#include "core/format_table.h"
#include "core/path_parts.h"
#include "core/scan_codes.h"
#include "core/system_reasons.h"
#include "core/text_encoding.h"
#include "core/ui_text.h"
#include "platform/midi_song.h"

namespace tonbo::rinka {
namespace {

constexpr const char* kTitle = "RINKA";
// Counted in ticks of the 100-ms timer, so the melody title stays for about one second.
constexpr int kTitleTicks = 10;

// The window's texts.
constexpr const char* kCannotPlayText = UI_TEXT_NOOP("Player", "ファイルを再生できません。");
constexpr const char* kClipboardName = UI_TEXT_NOOP("Player", "クリップボード");
constexpr const char* kNoClipboardText = UI_TEXT_NOOP("Player", "クリップボードにテキストがありません");
constexpr const char* kNotMelodyText = UI_TEXT_NOOP("Player", "メロディのファイルではありません");
constexpr const char* kNotMidiText = UI_TEXT_NOOP("Player", "MIDI ファイルとして読めません");
constexpr const char* kNoLengthText = UI_TEXT_NOOP("Player", "再生できる音がありません（長さ 0）");
// Ends in a colon and a space because Convert appends the system's reason to it.
constexpr const char* kTempFileText = UI_TEXT_NOOP("Player", "一時ファイルに書き込めません: ");
constexpr const char* kNoSoundText = UI_TEXT_NOOP("Player",
                                                  "SoundFont（音色データ）を読み込めないため、音を出せません。");
constexpr const char* kRefusedText = UI_TEXT_NOOP("Player", "MIDI シーケンサーで再生できません。");
constexpr const char* kNothingPlayableText = UI_TEXT_NOOP("Player", "再生できる曲がありません");

// An entry as the title shows it: its file name, readable whatever its encoding.
std::string EntryName(const std::string& path) {
  return path == kClipboardInput ? "clip.txt" : DisplayFileName(FileNameOf(path));
}

// An entry as a message names it.
std::string EntryShown(const std::string& path) {
  // Unlike EntryName this passes on the whole path, so files of the same name in different folders
  // can be told apart.
  return path == kClipboardInput ? UiText("Player", kClipboardName) : DisplayFileName(path);
}

// The error box's text: the entry that cannot be played, and why.
std::string CannotPlayText(const std::string& path, const std::string& reason) {
  return UiText("Player", kCannotPlayText) + "\n" + EntryShown(path) + "\n" + reason;
}

// The title that says why the entry cannot be played.
std::string UnplayableTitle(const std::string& path, const std::string& reason) {
  return "[" + EntryName(path) + "] " + reason + " - " + kTitle;
}

// The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days. Shuffle
// uses only a remainder of it, so the wrap does not matter there.
uint32_t MillisecondsSinceBoot() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Whole seconds, rounded down, with a negative time shown as 0. For 3725000 ms there are 3725
// seconds: 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, giving "1:02:05"; 65000 ms gives
// "1:05".
std::string ClockText(int ms) {
  const int seconds = std::max(0, ms) / 1000;
  // The largest int, 2147483647 ms, comes out as "596:31:23", so 24 bytes hold every result.
  char text[24];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

// PathsFromArguments walks the arguments and asks the lambda for a verdict on each path. The
// converter is used only to tell a file's type from its name; nothing is converted here.
PlayerCommandLine CommandLineFromArguments(int argc, char** argv, const Converter& types) {
  const ArgumentPaths found = PathsFromArguments(PathArguments(argc, argv), [&](const std::string& path) {
    switch (KindOfPath(path)) {
      case PathKind::Missing: return PathVerdict::Missing;
      case PathKind::Folder: return PathVerdict::Taken;
      case PathKind::RegularFile: {
        const int type = types.SourceTypeFromName(path);
        // A play list is no format source itself, so it has to be let through by its own test.
        return IsFormatSource(type) || type == kSourcePlayList ? PathVerdict::Taken : PathVerdict::NotTaken;
      }
      case PathKind::Other: break;
    }
    return PathVerdict::NotTaken;
  });
  PlayerCommandLine line{found.lone, found.paths, {}};
  for (const PassedOver& passed : found.passedOver) line.notes.push_back("rinka: " + PassedOverNote(passed));
  return line;
}

std::string PositionText(int positionMs, int lengthMs) { return ClockText(positionMs) + " / " + ClockText(lengthMs); }

// Members are initialised in the order the class declares them, not in the order written here:
// converter_ must stay declared before playList_, which is given it. playback_ receives *this
// before the object is complete, which works because its constructor only stores the reference.
PlayerLogic::PlayerLogic(const PlayerSettings& settings, MidiDevice& device, PlayerView& view, TempFile& tempFile)
    : LoopPlay(settings.LoopPlay),
      AutoPlay(settings.AutoPlay),
      AutoClose(settings.AutoClose),
      playList_(converter_, settings.Files),
      playback_(device, *this),
      view_(view),
      PlayerTempFile(tempFile),
      ticks_(MillisecondsSinceBoot) {
  converter_.state.Velocity = settings.Volume;
  converter_.state.Transpose = settings.Key;
  converter_.state.Speed = settings.Speed;
  converter_.state.Program = settings.Melody;
  converter_.TxtFileAs = settings.TxtFileAs;
  converter_.RegularFilesOnly = true;
}

void PlayerLogic::Start(const PlayerCommandLine& commandLine) {
  // Everything that needs a list starts disabled. The first Load sets the controls from the list;
  // with an empty list no Load runs and they stay as set here.
  view_.SetPreviousButton(false);
  view_.SetNextButton(false);
  view_.SetMenuItemChecked(kCmdRepeat, LoopPlay);
  for (int id : {kCmdPrevious, kCmdFirst, kCmdNext, kCmdShuffle}) view_.SetMenuItemEnabled(id, false);

  for (const std::string& note : commandLine.notes) view_.Say(note);
  playList_.Clear();
  if (commandLine.lone) {
    // front() is taken unchecked, so a command line marked lone must hold at least one path.
    playList_.AddQuotedPath(commandLine.paths.front());
  } else {
    playList_.AddAll(commandLine.paths);
  }
  SayPassedOver();
  if (playList_.Count() == 0) {
    AutoClose = false;
    return;
  }
  converter_.ReloadInput = true;
  playList_.Index = 0;
  // 0 asks LoadStep to play after loading, any other value only to load.
  LoadStep(AutoPlay ? 0 : 1);
}

// A user's action clears AutoClose in most cases, so the window no longer closes by itself. Play
// and Load leave it alone because the list also posts them when it moves on by itself; clearing it
// there would end auto-close after the first melody. Stop leaves it to MelodyEnded, which clears
// it when the position is short of the length.
void PlayerLogic::Command(int id, int lParam) {
  switch (id) {
    case kCmdPlay: return Play(lParam == kAutomaticPlay);
    case kCmdStop: return Stop();
    case kCmdPause: AutoClose = false; return playback_.Pause();
    case kCmdOpen: return Open();
    case kCmdLoad: return LoadStep(lParam);
    case kCmdAbout: AutoClose = false; return view_.ShowAbout();
    case kCmdRepeat:
      AutoClose = false;
      LoopPlay = !LoopPlay;
      return view_.SetMenuItemChecked(kCmdRepeat, LoopPlay);
    case kCmdPrevious:
      AutoClose = false;
      // The keys post this command whether or not the menu item is enabled, so the bound is
      // checked again here.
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

void PlayerLogic::KeyDown(int scanCode, bool controlHeld) {
  // The press of Ctrl itself counts even if controlHeld is still false for that event.
  ControlFlag = controlHeld || scanCode == scan::kCtrl;
  switch (scanCode) {
    case scan::kCtrl: return;
    case scan::kSpace: return view_.PostCommand(Playing() ? kCmdPause : kCmdPlay, 0);
    case scan::kPeriod: return view_.PostCommand(kCmdStop, 0);
    case scan::kLeft: return SeekBy(-kKeyStepMs);
    case scan::kRight: return SeekBy(kKeyStepMs);
    case scan::kF1: return view_.PostCommand(kCmdAbout, 0);
    default: break;
  }
  // The keys above work with or without Ctrl; those below need it.
  if (!ControlFlag) return;
  switch (scanCode) {
    // The desktop's usual keys: Ctrl+O opens (the list is replaced unless
    // Ctrl is still held when the file is chosen), Ctrl+Q quits.
    case scan::kO: return view_.PostCommand(kCmdOpen, 0);
    case scan::kQ: return view_.CloseWindow();
    case scan::kT: return view_.PostCommand(kCmdFirst, 0);
    case scan::kV: return view_.PostCommand(kCmdClipboard, 0);
    case scan::kB: return view_.PostCommand(kCmdPrevious, 0);
    case scan::kN: return view_.PostCommand(kCmdNext, 0);
    default: return;
  }
}

void PlayerLogic::KeyUp(int scanCode) {
  if (scanCode == scan::kCtrl) ControlFlag = false;
}

// A Ctrl let go while another window had the keyboard never came here.
void PlayerLogic::FocusIn(bool controlHeld) {
  // Only clears the flag. A Ctrl already held when the window gets the keyboard is picked up by
  // the next KeyDown.
  if (!controlHeld) ControlFlag = false;
}

// Asked afresh at each opening, since another program may change the clipboard at any time.
void PlayerLogic::MenuOpening() { view_.SetMenuItemEnabled(kCmdClipboard, view_.ClipboardHasText()); }

// ------------------------------------------------------------ playback

void PlayerLogic::Play(bool automatic) {
  // Kept from before a reload, because Load goes through SetFile, which sets the state to closed.
  const int state = playback_.SequencerState;
  if (state == SequencerPlayback::kPlaying) return;
  if (view_.ControlKeyHeld() && playList_.HasCurrent()) {
    // Converted again, with the settings as they are now.
    converter_.ReloadInput = true;
    Load(playList_.Entry(playList_.Index));
    // Puts back the paused state that Load has just cleared, so that the new conversion goes on
    // from the old position instead of from the start. An entry that failed to convert stays
    // closed and is reported below.
    if (state == SequencerPlayback::kPaused && !unplayable_) playback_.SequencerState = SequencerPlayback::kPaused;
  }
  if (playback_.SequencerState == SequencerPlayback::kPaused) {
    playback_.Resume();
  } else {
    // Open may be cancelled and leave the list empty, so the current entry is tested after it.
    if (playList_.Count() == 0) Open();
    if (!playList_.HasCurrent()) return;  // nothing was chosen
    if (unplayable_) {
      // When the list moves on by itself nobody may be there to answer a box, so the entry is
      // passed over; a user who asked for it gets the reason.
      if (automatic) return PassOver();
      return view_.ShowError(CannotPlayText(loaded_, unplayable_->reason));
    }
    playback_.PlayFromStart();
    // PlayFromStart can fail without returning anything, so the run of failures is reset only once
    // the state shows that something plays.
    if (Playing()) failedRun_ = 0;
  }
  // PlayFromStart and Resume read the length from the device, so the range is set after them.
  view_.SetPositionRange(playback_.SequencerLength);
}

void PlayerLogic::ShowSequencerError(SequencerFailure failure, const IoResult& why) {
  view_.Say("rinka: " + EnglishReason(why));
  view_.ShowError(
      CannotPlayText(loaded_, UiText("Player", failure == SequencerFailure::NoSound ? kNoSoundText : kRefusedText)));
}

void PlayerLogic::Stop() {
  // Calls MelodyEnded before it returns, but does nothing when already closed; the bar is
  // therefore put back here as well.
  playback_.Close();
  view_.SetPosition(0);
}

void PlayerLogic::Timer() {
  // Polled only while playing: otherwise the device is closed, and the position a seek has just
  // set would be overwritten.
  if (Playing()) playback_.Poll();
  view_.SetPosition(playback_.SequencerPosition);
  // The tick that takes the count from 1 to 0 still returns, so with a count of 10 the counter
  // text first appears on the eleventh call.
  if (TitleCountdown > 0) {
    --TitleCountdown;
    return;
  }
  if (playback_.SequencerLength > 0)
    view_.SetCounterText(PositionText(playback_.SequencerPosition, playback_.SequencerLength));
}

// Leaves the sequencer in the paused state, where SequencerPosition can be changed freely, and
// notes in SeekState whether EndSeek has to resume.
void PlayerLogic::BeginSeek() {
  switch (playback_.SequencerState) {
    case SequencerPlayback::kClosed:
      SeekState = 2;
      playback_.Prepare();
      view_.SetPositionRange(playback_.SequencerLength);
      break;
    case SequencerPlayback::kPlaying:
      SeekState = 1;
      playback_.Pause();
      break;
    default:
      // Later steps of one drag arrive here, already paused. A 1 set by the first step must
      // survive them, or the release would not resume the melody.
      if (SeekState == 0) SeekState = 2;
      break;
  }
}

void PlayerLogic::EndSeek() {
  // The state is tested too, since a Stop during the drag closes the melody, and it must not start
  // again on release.
  if (playback_.SequencerState == SequencerPlayback::kPaused && SeekState == 1) playback_.Resume();
  SeekState = 0;
}

void PlayerLogic::Scroll(ScrollCode code, int thumbPosition) {
  AutoClose = false;
  if (!playList_.HasCurrent()) return;
  if (code == ScrollCode::EndScroll) return EndSeek();
  if (code == ScrollCode::Other) return;
  BeginSeek();
  // A reference into the playback: what is written here is where Resume will seek.
  int& position = playback_.SequencerPosition;
  // Read after BeginSeek, because a stopped melody's length may only be learned when Prepare opens
  // the file.
  const int length = playback_.SequencerLength;
  switch (code) {
    case ScrollCode::LineLeft: position = std::max(0, position - kLineStepMs); break;
    case ScrollCode::PageLeft: position = std::max(0, position - kPageStepMs); break;
    case ScrollCode::LineRight: position = std::min(length, position + kLineStepMs); break;
    case ScrollCode::PageRight: position = std::min(length, position + kPageStepMs); break;
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires.
    case ScrollCode::ThumbTrack: position = std::clamp(thumbPosition, 0, std::max(0, length)); break;
    default: break;
  }
  // BeginSeek has ended any playing, so this only shows the new position and does not poll the
  // device.
  Timer();
}

void PlayerLogic::SeekBy(int deltaMs) {
  AutoClose = false;
  if (!playList_.HasCurrent()) return;
  BeginSeek();
  int& position = playback_.SequencerPosition;
  // With 58000 of 60000 ms reached, a step of +5000 gives 63000 and is held at 60000. A melody
  // that was stopped stays paused there, and the next Play goes on from that point.
  position = std::clamp(position + deltaMs, 0, std::max(0, playback_.SequencerLength));
  Timer();
  EndSeek();
}

// ------------------------------------------------------------ loading

PlayerLogic::Unplayable PlayerLogic::Unplayable::Of(const IoResult& why) {
  return {ReasonText(why), EnglishReason(why)};
}

// Returns nothing when the entry can be played, else the reason. The steps run in order, convert,
// write, parse, measure, and the first to fail decides the text.
std::optional<PlayerLogic::Unplayable> PlayerLogic::Convert(const std::string& path, int type) {
  if (!IsFormatSource(type)) {
    switch (KindOfPath(path)) {
      case PathKind::Missing: return Unplayable::Of(IoResult::Of(IoProblem::System, ENOENT, path));
      case PathKind::Folder: return Unplayable::Of(IoResult::Of(IoProblem::IsFolder, EISDIR, path));
      default: return Unplayable{UiText("Player", kNotMelodyText), "not a melody file"};
    }
  }
  converter_.state.SilentTrack = 1;
  const ConvertResult converted = converter_.ConvertForPlayer(path, std::nullopt, type, kTargetMidi);
  if (!converted) {
    if (converted.failure == ConvertFailure::NoClipboardText)
      return Unplayable{UiText("Player", kNoClipboardText), EnglishReason(converted.io)};
    return Unplayable::Of(converted.io);
  }
  // Written through the descriptor the file was made with, never by its name.
  if (const IoResult written = PlayerTempFile.Rewrite(converter_.output()); !written)
    return Unplayable{UiText("Player", kTempFileText) + ReasonText(written),
                      "cannot write the temporary file " + PlayerTempFile.path() + ": " + EnglishReason(written)};
  // What the sequencer would refuse, or play as nothing, is known now.
  MidiSong song;
  // An empty string means that the parse succeeded; only then is the song's length looked at.
  if (std::string refused = ParseMidiSong(converter_.output(), 1000, song); !refused.empty())
    return Unplayable{UiText("Player", kNotMidiText), refused};
  if (song.lengthMs == 0) return Unplayable{UiText("Player", kNoLengthText), "the melody has no length"};
  return std::nullopt;
}

// The outcome stays in loaded_ and unplayable_ for Play, PassOver and the error texts to use
// later. A failed load is not reported from here.
void PlayerLogic::Load(const std::string& path) {
  const int type = converter_.SourceTypeFromPath(path);
  loaded_ = path;
  unplayable_ = Convert(path, type);
  if (unplayable_) {
    // Emptied in place, which needs no room on a full disk.
    PlayerTempFile.Rewrite({});
    ResetConversionState(converter_.state);
    // A length of 0 also keeps Timer from writing a counter for this entry.
    playback_.SequencerLength = 0;
    view_.SetPositionRange(0);
  }
  // If a melody is playing this closes it, and MelodyEnded runs before the call returns. The title
  // and time texts are set afterwards, or MelodyEnded would blank the new time text.
  playback_.SetFile(PlayerTempFile.path());
  UpdateControls();
  view_.SetTitle(!IsFormatSource(type) ? std::string(kTitle) : "[" + EntryName(path) + "] " + kTitle);
  view_.SetTimeText(Cp932ToUtf8(converter_.state.Title.view()));
}

void PlayerLogic::LoadStep(int lParam, bool passingOver) {
  view_.SetPosition(0);
  converter_.ReloadInput = true;
  CurrentEntryPath = playList_.HasCurrent() ? playList_.Entry(playList_.Index) : std::string();
  Load(CurrentEntryPath);
  // Only PassOver keeps the run of failures going; any other load starts counting anew.
  if (!passingOver) failedRun_ = 0;
  if (lParam == 0 && playList_.Count() > 0) {
    // Known at once: the title goes straight to the notice.
    if (unplayable_ && playList_.HasCurrent()) return PassOver();
    view_.PostCommand(kCmdPlay, kAutomaticPlay);
    // Set after Load, because closing a playing melody there runs MelodyEnded, which puts the
    // countdown to 0.
    if (!converter_.state.Title.empty()) TitleCountdown = kTitleTicks;
  }
}

// The entry is said on standard error and for a moment in the title; the
// next one plays, as after the end of a melody. A whole pass over the list
// that played nothing ends there instead of going round again.
void PlayerLogic::PassOver() {
  view_.Say("rinka: " + EntryShown(loaded_) + ": " + unplayable_->detail + ", passed over");
  view_.ShowTitleNotice(UnplayableTitle(loaded_, unplayable_->reason));
  const int count = playList_.Count();
  // PassOver and LoadStep call each other, and this count ends the recursion. In a looping list of
  // three unplayable entries it reaches 1, 2 and then 3, and stops.
  if (++failedRun_ >= count) return NothingPlayable();
  int next = playList_.Index + 1;
  if (next >= count) {
    if (!LoopPlay) {
      if (AutoClose) view_.CloseWindow();
      return;
    }
    next = 0;
  }
  playList_.Index = next;
  // Passing true keeps failedRun_; without it a looping list with nothing playable would never
  // end.
  LoadStep(0, true);
}

// The window stays open, auto-close or not, and says why.
void PlayerLogic::NothingPlayable() {
  AutoClose = false;
  view_.Say("rinka: nothing in the list can be played");
  if (playList_.Count() == 1)
    view_.SetTitle(UnplayableTitle(loaded_, unplayable_->reason));
  else
    view_.SetTitle(UiText("Player", kNothingPlayableText) + " - " + kTitle);
}

void PlayerLogic::MoveTo(int index) {
  // Taken before the load, which closes the sequencer: a list that was playing goes on playing at
  // the new entry, a stopped one is only loaded.
  const int lParam = LoadParam();
  playList_.Index = index;
  LoadStep(lParam);
}

// Called from Load alone, so a change to the list or its index without a load leaves the buttons
// and menu items as they were.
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

void PlayerLogic::SayPassedOver() {
  for (const std::string& path : playList_.TakePassedOver()) view_.Say("rinka: " + PassedOverNote({path, false}));
}

void PlayerLogic::Open() {
  AutoClose = false;
  const std::optional<std::string> chosen = view_.AskForFile(CurrentEntryPath);
  if (!chosen) return;
  // Ctrl is read after the dialog has closed: held, the file is added to the list; otherwise it
  // replaces the list.
  if (view_.ControlKeyHeld()) {
    if (playList_.Full()) return;
  } else {
    playList_.Clear();
  }
  // The old count is the index the first added entry will get: 3 after three kept entries, 0 after
  // a clear.
  playList_.Index = playList_.Count();
  playList_.Add(*chosen);
  SayPassedOver();
  CurrentEntryPath = playList_.HasCurrent() ? playList_.Entry(playList_.Index) : std::string();
  converter_.ReloadInput = true;
  Load(CurrentEntryPath);
}

void PlayerLogic::Drop(const std::vector<std::string>& paths, bool control) {
  // Copied first, because the list is cleared before it is known whether the drop brings anything
  // playable.
  const std::vector<std::string> old = playList_.Entries();
  const int oldCount = playList_.Count();
  if (!control) playList_.Clear();
  playList_.AddAll(paths);
  SayPassedOver();
  const bool nothing = paths.empty() || (control && playList_.Count() == oldCount) || playList_.Count() == 0;
  if (nothing) {
    playList_.Assign(old);
    return;
  }
  // With Ctrl the first added entry comes next: two files dropped on a list of four start at index
  // 4.
  playList_.Index = control ? oldCount : 0;
  converter_.ReloadInput = true;
  LoadStep(AutoPlay ? 0 : 1);
}

void PlayerLogic::Shuffle() {
  const int count = playList_.Count();
  // An empty list skips the loop, so the remainders below never divide by 0.
  for (int i = 0; i < count; ++i) {
    const uint32_t r = random_();
    // The generator is never seeded and gives the same numbers in every run; the clock makes the
    // order vary. For 5 entries, r % 5 = 3 and ticks 70000: 70000 % 65536 = 4464, 3 + 4464 = 4467,
    // and 4467 % 5 = 2.
    const int j = int((r % uint32_t(count) + ticks_() % 65536u) % uint32_t(count));
    playList_.Swap(i, j);
  }
  playList_.Index = 0;
  converter_.ReloadInput = true;
  LoadStep(LoadParam());
}

void PlayerLogic::PlayClipboard() {
  // Ctrl+V posts this command even when the menu item is disabled, so the clipboard is asked again
  // before the list is cleared.
  if (!view_.ClipboardHasText()) return;
  playList_.Clear();
  playList_.Append(kClipboardInput);
  playList_.Index = 0;
  converter_.ReloadInput = true;
  // 0 plays at once, whatever AutoPlay says.
  LoadStep(0);
}

void PlayerLogic::MelodyEnded() {
  view_.SetTimeText("");
  view_.SetPosition(0);
  TitleCountdown = 0;
  // Tells a melody that played out from one that was stopped: CompletionNotice polls the position
  // before closing, so only a full play ends with position equal to length.
  if (view_.ModalDialogOpen() || playback_.SequencerPosition != playback_.SequencerLength) {
    AutoClose = false;
    return;
  }
  const int count = playList_.Count();
  if (count >= 2) {
    if (playList_.Index + 1 < count || LoopPlay) {
      // The remainder only wraps when LoopPlay is on: index 2 of 3 gives 3 % 3 = 0.
      playList_.Index = (playList_.Index + 1) % count;
      // Posted, not called, because this runs inside SequencerPlayback::Close, which may itself
      // have been called from a load.
      view_.PostCommand(kCmdLoad, 0);
    } else if (AutoClose) {
      view_.CloseWindow();
    }
  } else if (LoopPlay) {
    // A single entry is still in the temporary file, so it is played again without converting it.
    view_.PostCommand(kCmdPlay, kAutomaticPlay);
  } else if (AutoClose) {
    view_.CloseWindow();
  }
}

}  // namespace tonbo::rinka
