#include "platform/offline_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format_table.h"
#include "platform/sequencer.h"
#include "platform/temp_file.h"
#include "platform/wave_file.h"

namespace tonbo {

IoResult RenderMidiToWave(const std::string& midiPath, const std::string& wavPath, int rate,
                          const std::string& soundFontSetting, RenderReport* report) {
  if (rate < 8000 || rate > 96000) return IoResult::Failure("the rate must be 8000..96000 Hz");
  Sequencer sequencer(rate, soundFontSetting);
  if (IoResult r = sequencer.Open(midiPath); !r) return r;
  WaveWriter wave;
  if (IoResult r = wave.Open(wavPath, rate); !r) return IoResult::Failure("cannot write " + wavPath + ": " + r.error);
  if (IoResult r = sequencer.Play(); !r) return r;
  constexpr int kBlock = 4096;
  std::vector<float> block(2 * kBlock);
  const int64_t maxTail = int64_t(rate) * 10;
  int64_t frames = 0, tail = -1;
  while (tail < maxTail) {
    std::fill(block.begin(), block.end(), 0.0f);
    sequencer.Mix(block.data(), kBlock);
    if (IoResult r = wave.Write(block.data(), kBlock); !r) return IoResult::Failure("cannot write " + wavPath + ": " + r.error);
    frames += kBlock;
    if (tail < 0 && sequencer.TakeCompletion()) tail = 0;
    if (tail >= 0) {
      tail += kBlock;
      float peak = 0;
      for (float v : block) peak = std::max(peak, std::fabs(v));
      // Done when nothing would be heard in 16 bits any more.
      if (sequencer.ActiveVoices() == 0 && peak < 0.5f / 32768) break;
    }
  }
  if (IoResult r = wave.Finish(); !r) return IoResult::Failure("cannot write " + wavPath + ": " + r.error);
  if (report) *report = {frames, sequencer.LengthMs()};
  return {};
}

IoResult ConvertForPlaying(Converter& player, const std::string& input, const std::string& midiPath) {
  const int sourceType = player.SourceTypeFromPath(input);
  if (sourceType == kSourceFolder) return IoResult::Failure("no such file");
  if (sourceType <= 0) return IoResult::Failure("not a melody file of a known type");
  player.state.SilentTrack = 1;
  player.ReloadInput = true;
  if (ConvertResult r = player.ConvertForPlayer(input, midiPath, sourceType, kTargetMidi); !r)
    return IoResult::Failure(r.error);
  return {};
}

IoResult RenderMelodyToWave(Converter& player, const std::string& input, const std::string& wavPath, int rate,
                            const std::string& soundFontSetting, RenderReport* report) {
  TempFile midi("tonbo", ".mid");
  if (!midi) return IoResult::Failure("cannot create a temporary file: " + midi.error());
  if (IoResult r = ConvertForPlaying(player, input, midi.path()); !r) return r;
  return RenderMidiToWave(midi.path(), wavPath, rate, soundFontSetting, report);
}

}  // namespace tonbo
