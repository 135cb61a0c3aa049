/*
 * Turns a list of steps into an audio file by alternating between sending a step's change to the
 * tone voice and mixing that step's frames into the writer, block by block.
 */
#include "platform/tone_render.h"

#include <algorithm>
#include <vector>

#include "platform/tone_voice.h"

namespace tonbo {

IoResult RenderTones(std::span<const ToneStep> steps, const std::string& path, const ToneRenderOptions& options) {
  const int rate = options.rate;
  if (rate < 8000 || rate > 96000) return IoResult::Failure("the rate must be 8000..96000 Hz");
  ToneVoice voice(rate);
  NoteSounds notes(voice);
  AudioFileWriter file;
  if (IoResult r = file.Open(path, rate, options.write, options.type); !r) return r;

  constexpr int kBlock = 4096;
  std::vector<float> block(2 * kBlock);
  int64_t written = 0;
  // The voice takes a change at the start of the next block it mixes, so
  // each step's first block starts at the step.
  auto mixTo = [&](int64_t ms) -> IoResult {
    // Counted from the start, not per step, so rounding does not add up: ten 1 ms steps at 44100
    // Hz end at frame 441, not 440.
    const int64_t end = ms * rate / 1000;
    while (written < end) {
      const int frames = int(std::min<int64_t>(kBlock, end - written));
      // Mix adds to the buffer, so the previous block must be cleared.
      std::fill_n(block.begin(), 2 * frames, 0.0f);
      voice.Mix(block.data(), frames);
      if (IoResult r = file.Write(block.data(), frames); !r) return r;
      written += frames;
    }
    return {};
  };
  int64_t at = 0;
  for (const ToneStep& step : steps) {
    if (step.pitch != 1) notes.NoteSound(step.pitch);
    at += std::max<int64_t>(step.ms, 0);
    if (IoResult r = mixTo(at); !r) return r;
  }
  voice.Stop();
  // The tail has room for the slowest ending, 10 ms of waiting for a crossing and a 2 ms fade.
  if (IoResult r = mixTo(at + kToneTailMs); !r) return r;
  return file.Finish();
}

}  // namespace tonbo
