// The main window's playback commands and the play pad. Until the part is
// played here, Stop does what it does in every state: silence, the piano
// enabled again, nothing playing.

#include <QMouseEvent>

#include "editor/main_window.h"

namespace tonbo {

void TOKIWA::CommandPlay() {}

void TOKIWA::CommandStop() {
  if (noteSound_) noteSound_(0);
  piano_->setEnabled(true);
  state_.PlayState = kIdle;
}

void TOKIWA::CommandLoopPlay() {}

void TOKIWA::PlayPadPress() {}

void TOKIWA::PlayPadRelease(QMouseEvent*) {}

}  // namespace tonbo
