#pragma once
// The editor's sound: the audio output with the tone voice and its 60 note
// sounds attached. Without an audio device the editor runs silent: this
// says so once on standard error, the window once in a box.

#include <memory>

#include "platform/audio_output.h"
#include "platform/tone_voice.h"

namespace tonbo::pikola {

class EditorSound {
 public:
  EditorSound();
  ~EditorSound();
  EditorSound(const EditorSound&) = delete;
  EditorSound& operator=(const EditorSound&) = delete;

  // The note-sound operation: 60..115 sounds, anything else silences.
  void NoteSound(int pitch);
  bool HasDevice() const { return output_.HasDevice(); }

 private:
  AudioOutput output_;
  std::unique_ptr<ToneVoice> voice_;
  std::unique_ptr<NoteSounds> notes_;
  AudioOutput::Connection connection_;
};

}  // namespace tonbo::pikola
