/*
 * Opens the audio output, then builds the voice at its rate and attaches it.
 */
#include "editor/editor_sound.h"

#include <cstdio>

namespace tonbo::pikola {

EditorSound::EditorSound() {
  output_.Open();
  if (!output_.HasDevice()) std::fprintf(stderr, "pikola: no sound: %s\n", output_.Status().c_str());
  voice_ = std::make_unique<ToneVoice>(output_.Rate());
  notes_ = std::make_unique<NoteSounds>(*voice_);
  connection_ = output_.Attach(*voice_);
}

// The voice is detached first, while it and the output still exist.
EditorSound::~EditorSound() {
  connection_.Reset();
  output_.Close();
}

void EditorSound::NoteSound(int pitch) { notes_->NoteSound(pitch); }

}  // namespace tonbo::pikola
