// The main window's playback commands and the play pad: the playback state
// machine (editor/playback.h) over the score and piano windows and the
// editor state, on the precise timer of this window's event loop.

#include <QMouseEvent>

#include "editor/main_window.h"
#include "editor/playback.h"
#include "editor/precise_timer.h"
#include "editor/score_window.h"

namespace tonbo::pikola {

// The windows as playback sees them, and the playback itself.
struct TOKIWA::PlaybackParts final : PlaybackScore, PlaybackPiano, PlaybackSettings {
  explicit PlaybackParts(TOKIWA& w) : window(w), deferral(&w) {}

  ScoreEditor& editor() const { return window.score_->editor(); }

  int NoteCount() const override { return editor().count(); }
  int CursorIndex() const override { return editor().CursorIndex; }
  void SetCursorIndex(int index) override { editor().CursorIndex = index; }
  int PitchAt(int index) const override { return editor().pitch(index); }
  int LengthCodeAt(int index) const override { return editor().lengthCode(index); }
  void SetLengthCodeAt(int index, int code) override { editor().SetLengthCode(index, code); }
  void ClearSelection() override { editor().SelectionLength = 0; }
  void ScoreFollow() override { window.score_->ScoreFollow(); }
  void ScoreRefresh(bool full) override { window.score_->ScoreRefresh(full); }

  void PianoPlayKey(int pitch) override { window.piano_->PianoPlayKey(pitch); }
  void PianoMarkKey() override { window.piano_->PianoMarkKey(); }
  void SetPianoEnabled(bool enabled) override { window.piano_->setEnabled(enabled); }
  // Pitch 0 goes through the same callback that sounds notes, here standing for silence; an empty
  // callback is skipped.
  void StopSound() override {
    if (window.noteSound_) window.noteSound_(0);
  }

  // This comes from the score's part, not from the text in the tempo field, which only displays
  // it.
  int EditorTempo() const override { return window.EditorTempo(); }
  bool LoopPlay() const override { return window.state().LoopPlay != 0; }

  TOKIWA& window;
  SteadyClock clock;
  QueuedDeferral deferral;
  // The callback names playback, which is declared after the timer, so the timer must not fire
  // before construction ends.
  PreciseTimer timer{[this] { playback.OnTimer(); }};
  // Declared last because it is handed the clock, timer and deferral, which must be built first;
  // it is also destroyed before them.
  Playback playback{*this, *this, *this, clock, timer, deferral, window.state().PlayState};
};

void TOKIWA::PlaybackPartsDeleter::operator()(PlaybackParts* parts) const { delete parts; }

// Needs logic_ to exist, since building the parts reads state(); the constructor therefore calls
// this after creating the children and the logic.
void TOKIWA::CreatePlayback() { playback_.reset(new PlaybackParts(*this)); }

void TOKIWA::Play() { playback_->playback.Play(); }

void TOKIWA::Stop() { playback_->playback.Stop(); }

void TOKIWA::PlayPadPress() { playback_->playback.PadPress(); }

void TOKIWA::PlayPadRelease(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  // On a release, buttons() holds only what is still down: with left and right both pressed,
  // letting go of left passes the right button, and letting go of right then passes none.
  playback_->playback.PadButtonUp(event->buttons() & (Qt::LeftButton | Qt::RightButton));
}

}  // namespace tonbo::pikola
