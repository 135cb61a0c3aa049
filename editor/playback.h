#pragma once
// The editor's playback and play pad: Play walks the part from the caret,
// one note per timer expiry, sounding each note through the piano and
// moving the caret; the pad sounds the next note on each press and gives it
// the length it was held for. `PlayState` is 0 idle, 1 playing through the
// timer, 2 pad held.
//
// This class is the state machine only. The score, the piano, the main
// window's settings, the clock, the one-shot timer and the deferral of the
// pad's release sit behind the small interfaces below, so that it runs and
// is tested without a window system.
//
// Timing: each step is scheduled from the previous step's deadline plus its
// delay, not from the moment the step runs, so time spent drawing and late
// wake-ups do not add up: the n-th note starts at the sum of the delays
// before it. A step that runs later than its deadline by more than its own
// delay (the machine stalled) starts the count again from now instead, so
// that no burst of zero-length notes follows. A step sounds its note before
// it redraws the score, so that drawing never delays a note's start.
//
// The pad's release is deferred until the events already waiting have been
// handled (PlaybackDeferral): a pad press that arrives in between finishes
// it as a release with a press pending, which lets the sound go on into the
// next note; otherwise the release finishes by itself when its deferred call
// runs. A press and a release are timed when they arrive, so the time spent
// handling them and the deferral do not count as held.
//
// Threads: everything here, the interfaces' calls included, belongs to the
// window thread. The timer delivers its expiry (OnTimer) and the deferral
// its posted call on that thread.

#include <cstdint>
#include <functional>

namespace tonbo::pikola {

// What playback reads and moves in the score window: the notes of the
// current part, the caret (`CursorIndex`) and the selection.
class PlaybackScore {
 public:
  virtual ~PlaybackScore() = default;
  virtual int NoteCount() const = 0;
  virtual int CursorIndex() const = 0;
  virtual void SetCursorIndex(int index) = 0;
  // Pitch (0 rest, 1 tie, 2..127 a note) and LengthCode (1..13) of note `index`.
  virtual int PitchAt(int index) const = 0;
  virtual int LengthCodeAt(int index) const = 0;
  virtual void SetLengthCodeAt(int index, int code) = 0;
  // SelectionLength = 0, nothing redrawn.
  virtual void ClearSelection() = 0;
  // Clear the selection, bring the caret into view a page at a time, redraw.
  virtual void ScoreFollow() = 0;
  virtual void ScoreRefresh(bool full) = 0;
};

// What playback needs of the piano window, the editor's sound.
class PlaybackPiano {
 public:
  virtual ~PlaybackPiano() = default;
  // Mark the key of `pitch` and sound it (a rest or a pitch outside 60..115
  // silences); the piano then reports the key to the main window, which
  // must ignore it while `PlayState` is not 0.
  virtual void PianoPlayKey(int pitch) = 0;
  // Toggle the mark of the key that sounds.
  virtual void PianoMarkKey() = 0;
  // A disabled piano takes neither clicks nor keys.
  virtual void SetPianoEnabled(bool enabled) = 0;
  // Silence at once, without marking or reporting a key.
  virtual void StopSound() = 0;
};

// The main window's settings that playback reads at every step.
class PlaybackSettings {
 public:
  virtual ~PlaybackSettings() = default;
  virtual int EditorTempo() const = 0;
  virtual bool LoopPlay() const = 0;
};

// A monotonic millisecond clock.
class PlaybackClock {
 public:
  virtual ~PlaybackClock() = default;
  virtual int64_t NowMs() const = 0;
};

// A one-shot timer on the clock's time line; its owner calls
// Playback::OnTimer when it expires.
class PlaybackTimer {
 public:
  virtual ~PlaybackTimer() = default;
  // Expire once at `deadlineMs` (at once when that has passed), replacing
  // any pending expiry.
  virtual void StartAt(int64_t deadlineMs) = 0;
  virtual void Cancel() = 0;
};

// Runs a call once the events already waiting on the window thread have
// been handled. A call must not run after the Playback that posted it is
// gone (the Qt one runs in the context of the window that owns both).
class PlaybackDeferral {
 public:
  virtual ~PlaybackDeferral() = default;
  virtual void Post(std::function<void()> call) = 0;
};

// Ticks of a LengthCode (960 to a whole note); 0 for a code outside 1..13.
int TicksOfLengthCode(int code);
// How long a note of `code` sounds at `tempo`: ticks × 240 / tempo ms,
// integer division (a quarter note lasts 57600 / tempo ms).
int64_t PlayDelayMs(int code, int tempo);
// The LengthCode the pad gives a note held for `heldTicks`: the first code
// whose length it exceeds, among those a tap can mean (never the
// sixty-fourth note); a thirty-second note when it exceeds none.
int LengthCodeOfHeldTicks(uint64_t heldTicks);

class Playback {
 public:
  // The delay of the first step after Play.
  static constexpr int kFirstStepMs = 15;

  // `playState` is the editor state's `PlayState`: playback alone changes
  // it, the main window reads it.
  Playback(PlaybackScore& score, PlaybackPiano& piano, const PlaybackSettings& settings, const PlaybackClock& clock,
           PlaybackTimer& timer, PlaybackDeferral& deferral, int& playState);

  int PlayState() const { return state_; }

  // Command 11: only with a non-empty part and `PlayState` 0.
  void Play();
  // Command 12: in every state.
  void Stop();
  // The timer's expiry.
  void OnTimer();

  // A left or right button down on the play pad.
  void PadPress();
  // A left or right button up on the main window; `buttonsStillDown` when
  // another of the two is still held. The release is deferred (above).
  void PadButtonUp(bool buttonsStillDown);

  // The deadline of the pending step, on the clock's time line.
  int64_t Deadline() const { return deadline_; }

 private:
  struct Release {
    bool real = false;
    bool pressPending = false;
    int64_t atMs = 0;
  };

  void Step();
  void ScheduleNext(int64_t delayMs);
  // The deferred release `serial`, if it still waits: by its own call (no
  // press pending) or by a press that arrived first.
  void FinishDeferredRelease(uint64_t serial, bool pressPending);
  void PadRelease(const Release& release);
  void SetLengthOfPressedNote(int64_t heldMs);

  PlaybackScore& score_;
  PlaybackPiano& piano_;
  const PlaybackSettings& settings_;
  const PlaybackClock& clock_;
  PlaybackTimer& timer_;
  PlaybackDeferral& deferral_;

  int& state_;
  int64_t deadline_ = 0;
  int64_t pressMs_ = 0;
  // The deferred release: its serial (0 when none) and when it happened.
  uint64_t deferredSerial_ = 0;
  uint64_t lastSerial_ = 0;
  int64_t deferredAtMs_ = 0;
};

}  // namespace tonbo::pikola
