/*
 * Turns the editor's current part into a sound file by one of two routes. The tone route lists the
 * part's notes as timed steps and renders those; the SoundFont route first converts the part to
 * MIDI in the converter's output and renders that, overwriting the converter's state on the way.
 */
#include "editor/audio_export.h"

#include <algorithm>

#include "core/format_table.h"
#include "editor/playback.h"
#include "platform/offline_render.h"

namespace tonbo::pikola {

std::vector<ToneStep> PlayedSteps(const EditorPart& part) {
  // A part number out of range falls back to part 0, and the count is capped at the capacity, so
  // the loop cannot index past the part's arrays.
  const int p = part.CurrentPart >= 0 && part.CurrentPart < kPartCount ? part.CurrentPart : 0;
  const int count = std::min(part.PartNoteCount[std::size_t(p)], kPartCapacity);
  std::vector<ToneStep> steps;
  for (int i = 0; i < count; ++i)
    steps.push_back({part.EditorPitches[std::size_t(p)][std::size_t(i)],
                     PlayDelayMs(part.EditorLengths[std::size_t(p)][std::size_t(i)], part.EditorTempo)});
  return steps;
}

IoResult ExportAudio(Converter& converter, const EditorPart& part, const std::string& path,
                     const AudioExportOptions& options) {
  if (options.sound == ExportedSound::Tones) {
    const std::vector<ToneStep> steps = PlayedSteps(part);
    return RenderTones(steps, path, {.rate = options.rate, .type = options.type, .write = options.write});
  }
  // The part's MIDI file, as the MIDI export writes it with the tempo the
  // editor plays.
  PrepareExportState(converter.state, part);
  // Set after PrepareExportState, so that the editor's tempo is the one in force when the
  // conversion runs.
  converter.state.Tempo = part.EditorTempo;
  if (const ConvertResult midi = converter.ConvertMelody({}, std::nullopt, kSourceEditorPart, kTargetMidi); !midi)
    return midi.io;
  RenderOptions render;
  render.rate = options.rate;
  render.soundFont = options.soundFont;
  render.write = options.write;
  render.type = options.type;
  return RenderMidi(converter.output(), path, render);
}

}  // namespace tonbo::pikola
