#pragma once
// Writing what Play plays as a sound file: the part from its first note to
// its last, either in the editor's own tones, note by note as playback
// steps through it, or as its MIDI file through the General MIDI SoundFont,
// the way tonbo render plays a melody. As WAVE or FLAC, under the write
// contract. The dialog that asks which, and the save dialog, are the
// window's.

#include <string>
#include <vector>

#include "core/converter.h"
#include "core/editor_part.h"
#include "core/file_io.h"
#include "platform/audio_file.h"
#include "platform/tone_render.h"

namespace tonbo::pikola {

enum class ExportedSound { Tones, SoundFont };

struct AudioExportOptions {
  ExportedSound sound = ExportedSound::Tones;
  AudioFileType type = AudioFileType::Wav;
  int rate = 44100;
  // A SoundFont to try first; "" searches as tonbo render does.
  std::string soundFont;
  WriteOptions write;
};

// The steps Play goes through from the first note: each note, rest and tie
// for as long as playback gives it at the part's tempo.
std::vector<ToneStep> PlayedSteps(const EditorPart& part);

// Writes the part as sound to `path`. `converter` is the editor's, with
// the part attached: the SoundFont plays the part's MIDI file as "MIDIファイル作成"
// writes it. Failures are the write's, or the SoundFont's.
IoResult ExportAudio(Converter& converter, const EditorPart& part, const std::string& path,
                     const AudioExportOptions& options);

}  // namespace tonbo::pikola
