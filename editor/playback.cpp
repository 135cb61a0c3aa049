#include "editor/playback.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/editor_part.h"
#include "editor/editor_state.h"

namespace tonbo::pikola {
namespace {

// The pad's lengths, longest first: a note held longer than `ticks` gets `code`.
struct HeldLength {
  uint64_t ticks;
  int code;
};
constexpr std::array<HeldLength, 11> kHeldLengths{
    {{960, 1}, {720, 2}, {480, 3}, {360, 4}, {240, 5}, {180, 6}, {160, 11}, {120, 7}, {80, 12}, {60, 8}, {40, 13}}};
constexpr int kShortestHeldCode = 9;

// Steps of this length or more follow the caret a page at a time; shorter
// ones down to kRedrawMs redraw in place; shorter still are not drawn.
constexpr int64_t kFollowMs = 120;
constexpr int64_t kRedrawMs = 60;

}  // namespace

int TicksOfLengthCode(int code) {
  return code >= 1 && code < int(kLengthCodeTicks.size()) ? kLengthCodeTicks[std::size_t(code)] : 0;
}

int64_t PlayDelayMs(int code, int tempo) {
  // A tempo of 0 can come from a file; it would divide by zero.
  return int64_t(TicksOfLengthCode(code)) * 240 / std::max(tempo, 1);
}

int LengthCodeOfHeldTicks(uint64_t heldTicks) {
  for (const HeldLength& h : kHeldLengths)
    if (heldTicks > h.ticks) return h.code;
  return kShortestHeldCode;
}

Playback::Playback(PlaybackScore& score, PlaybackPiano& piano, const PlaybackSettings& settings,
                   const PlaybackClock& clock, PlaybackTimer& timer, PlaybackDeferral& deferral, int& playState)
    : score_(score),
      piano_(piano),
      settings_(settings),
      clock_(clock),
      timer_(timer),
      deferral_(deferral),
      state_(playState) {
  state_ = kIdle;
}

void Playback::Play() {
  if (state_ != kIdle || score_.NoteCount() == 0) return;
  piano_.SetPianoEnabled(false);
  if (score_.CursorIndex() >= score_.NoteCount()) score_.SetCursorIndex(0);
  score_.ClearSelection();
  state_ = kPlaying;
  deadline_ = clock_.NowMs() + kFirstStepMs;
  timer_.StartAt(deadline_);
  score_.ScoreRefresh(false);
}

void Playback::Stop() {
  if (state_ == kPlaying) {
    timer_.Cancel();
    score_.ScoreRefresh(false);
    piano_.PianoMarkKey();
    // While still playing, so that the key this reports enters no rest.
    piano_.PianoPlayKey(0);
  }
  piano_.StopSound();
  piano_.SetPianoEnabled(true);
  state_ = kIdle;
  deferredSerial_ = 0;
}

void Playback::OnTimer() {
  if (state_ == kPlaying)
    Step();
  else
    piano_.StopSound();
}

void Playback::Step() {
  const int count = score_.NoteCount();
  int cursor = score_.CursorIndex();
  if (cursor >= count) {
    // The end of the part, or a part emptied by editing while it repeats.
    if (!settings_.LoopPlay() || count == 0) {
      Stop();
      return;
    }
    cursor = 0;
    score_.SetCursorIndex(0);
  }
  score_.ClearSelection();
  // The tempo is read at every step, so a change applies from the next note.
  const int64_t delay = PlayDelayMs(score_.LengthCodeAt(cursor), settings_.EditorTempo());
  // The next step is scheduled, and this note sounded, before the score is
  // drawn, so that drawing delays neither.
  ScheduleNext(delay);
  const int pitch = score_.PitchAt(cursor);
  if (pitch != 1) {  // a tie lets the previous sound go on
    piano_.PianoMarkKey();
    piano_.PianoPlayKey(pitch);
  }
  // The caret is still in front of the note that starts now.
  if (delay >= kFollowMs)
    score_.ScoreFollow();
  else if (delay >= kRedrawMs)
    score_.ScoreRefresh(false);
  score_.SetCursorIndex(cursor + 1);
}

void Playback::ScheduleNext(int64_t delayMs) {
  const int64_t now = clock_.NowMs();
  // From the deadline of this step, so that lateness does not add up; after
  // a stall longer than the note, from now.
  deadline_ = now - deadline_ > delayMs ? now + delayMs : deadline_ + delayMs;
  timer_.StartAt(deadline_);
}

void Playback::PadPress() {
  if (state_ == kPlaying) return;
  // Taken when the press arrives, as the release's time is, so that the time
  // spent handling either does not count as held.
  const int64_t now = clock_.NowMs();
  const int cursor = score_.CursorIndex();
  // At the end of the part the press sounds nothing, so a release still
  // deferred is not one with a press pending: its sound must stop.
  const bool soundsNext = cursor < score_.NoteCount();
  FinishDeferredRelease(deferredSerial_, soundsNext);
  if (state_ == kPadHeld) PadRelease({.real = false, .pressPending = false, .atMs = now});
  if (!soundsNext) return;
  piano_.SetPianoEnabled(false);
  state_ = kPadHeld;
  score_.ClearSelection();
  const int pitch = score_.PitchAt(cursor);
  if (pitch != 1) {  // sounded before the score is drawn, as in a step
    piano_.PianoMarkKey();
    piano_.PianoPlayKey(pitch);
  }
  score_.ScoreFollow();
  score_.SetCursorIndex(cursor + 1);
  pressMs_ = now;
}

void Playback::PadButtonUp(bool buttonsStillDown) {
  if (buttonsStillDown || state_ != kPadHeld || deferredSerial_ != 0) return;
  deferredSerial_ = ++lastSerial_;
  deferredAtMs_ = clock_.NowMs();
  deferral_.Post([this, serial = deferredSerial_] { FinishDeferredRelease(serial, false); });
}

void Playback::FinishDeferredRelease(uint64_t serial, bool pressPending) {
  if (serial == 0 || serial != deferredSerial_) return;
  deferredSerial_ = 0;
  PadRelease({.real = true, .pressPending = pressPending, .atMs = deferredAtMs_});
}

void Playback::PadRelease(const Release& release) {
  if (state_ != kPadHeld) return;
  const bool ends = release.real && !release.pressPending;
  if (ends) {
    piano_.StopSound();
    piano_.PianoMarkKey();
    // While the pad is still held, so that the key this reports enters no rest.
    piano_.PianoPlayKey(0);
    piano_.SetPianoEnabled(true);
  }
  if (release.real) state_ = kIdle;
  SetLengthOfPressedNote(release.atMs - pressMs_);
  if (ends) score_.ScoreRefresh(true);
}

void Playback::SetLengthOfPressedNote(int64_t heldMs) {
  const uint64_t held = uint64_t(std::max<int64_t>(heldMs, 0)) * uint64_t(std::max(settings_.EditorTempo(), 0)) / 240;
  // The note before the caret is the one the press sounded, unless the caret
  // was moved while the pad was held.
  const int index = score_.CursorIndex() - 1;
  if (index >= 0 && index < score_.NoteCount()) score_.SetLengthCodeAt(index, LengthCodeOfHeldTicks(held));
}

}  // namespace tonbo::pikola
