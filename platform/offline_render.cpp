/*
 * Renders a MIDI file to an audio file by driving a Sequencer on the calling thread instead of
 * attaching it to an output. Each pass mixes one block, measures and limits it, and writes it,
 * until the melody has ended and its tail has died away or reached its limit. RenderMidi leaves
 * write errors unworded and flags them in the report; RenderMidiToWave uses that flag to add the
 * output's name.
 */
#include "platform/offline_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/system_reasons.h"

namespace tonbo {

// With the knee at 0.9 and the ceiling at 0.99, an input of 1.0 comes out at about 0.972; the sign
// is kept.
float SoftLimit(float x) {
  const float level = std::fabs(x);
  if (level <= kLimiterKnee) return x;
  // tanh has slope 1 at the knee and approaches the ceiling from below.
  constexpr float room = kLimiterCeiling - kLimiterKnee;
  return std::copysign(kLimiterKnee + room * std::tanh((level - kLimiterKnee) / room), x);
}

IoResult RenderMidi(std::span<const uint8_t> midi, const std::string& wavPath, const RenderOptions& options,
                    RenderReport* report) {
  const int rate = options.rate;
  // Checked before the sequencer is made, as that replaces a rate of 0 or less with its own while
  // the writer would still get this one.
  if (rate < 8000 || rate > 96000) return IoResult::Failure("the rate must be 8000..96000 Hz");
  Sequencer sequencer(rate, options.soundFont, options.gain, options.threads);
  if (IoResult r = sequencer.OpenBytes(midi); !r) return r;
  // The melody, then its last notes sounding out for at most 10 s; the
  // whole of it must fit the 4 GiB that a WAV file's sizes can say.
  constexpr int kBlock = 4096;
  const int64_t maxTail = int64_t(rate) * 10;
  const int64_t melodyFrames = sequencer.LengthMs() * rate / 1000;
  // An upper bound in whole blocks, 4 bytes a frame. One minute at 44100 Hz: 2646000 + 441000
  // frames round down to 753 blocks, and two more make 755, or 3092480 frames.
  const int64_t maxFrames = (melodyFrames + maxTail) / kBlock * kBlock + 2 * kBlock;
  if (maxFrames * 4 + 44 > int64_t(0xFFFFFFFF)) {
    char length[48];
    const int64_t s = sequencer.LengthMs() / 1000;
    std::snprintf(length, sizeof length, "%lld:%02lld:%02lld", (long long)(s / 3600), (long long)(s / 60 % 60),
                  (long long)(s % 60));
    return IoResult::Failure(std::string("the melody lasts ") + length +
                             ": its WAV would pass the 4 GiB a WAV file can hold");
  }
  RenderReport done;
  // Only write failures and success fill the caller's report; the other failures leave it as it
  // was.
  auto writeFailure = [&](const IoResult& r) {
    done.writeFailed = true;
    if (report) *report = done;
    return r;
  };
  AudioFileWriter wave;
  if (wavPath.empty()) {
    wave.OpenStandardOutput(rate);
  } else if (IoResult r = wave.Open(wavPath, rate, options.write, options.type); !r) {
    return writeFailure(r);
  }
  if (IoResult r = sequencer.Play(); !r) return r;
  std::vector<float> block(2 * kBlock);
  // -1 while the melody plays, then the frames written from the block that saw its end.
  int64_t tail = -1;
  while (tail < maxTail && done.frames < maxFrames) {
    // Mix adds to what the buffer holds, so the last block must be cleared first.
    std::fill(block.begin(), block.end(), 0.0f);
    sequencer.Mix(block.data(), kBlock);
    float peak = 0;
    for (float& v : block) {
      const float level = std::fabs(v);
      peak = std::max(peak, level);
      // Counted before limiting, and only beyond full scale: a sample of 0.95 is bent but not
      // counted.
      done.limitedSamples += level > 1.0f;
      v = SoftLimit(v);
    }
    done.peak = std::max(done.peak, peak);
    if (IoResult r = wave.Write(block.data(), kBlock); !r) return writeFailure(r);
    done.frames += kBlock;
    if (options.progress) options.progress(sequencer.PositionMs(), sequencer.LengthMs());
    if (tail < 0 && sequencer.TakeCompletion()) tail = 0;
    if (tail >= 0) {
      // Both tests are needed: reverb can ring on after the last voice has ended, and a voice
      // still active can be quiet for a block.
      tail += kBlock;
      // Done when nothing would be heard in 16 bits any more.
      if (sequencer.ActiveVoices() == 0 && peak < 0.5f / 32768) break;
    }
  }
  if (IoResult r = wave.Finish(); !r) return writeFailure(r);
  done.melodyMs = sequencer.LengthMs();
  if (report) *report = done;
  return {};
}

IoResult RenderMidiToWave(const std::string& midiPath, const std::string& wavPath, int rate,
                          const std::string& soundFontSetting, RenderReport* report) {
  const ReadResult midi = ReadFile(midiPath);
  if (!midi.status) return IoResult::Failure("cannot read " + midiPath + ": " + EnglishReason(midi.status));
  RenderOptions options;
  options.rate = rate;
  options.soundFont = soundFontSetting;
  RenderReport done;
  IoResult r = RenderMidi(midi.bytes, wavPath, options, &done);
  if (report) *report = done;
  // Other failures already say what they are about, so only the output's get a name here.
  if (!r && done.writeFailed)
    r.error = "cannot write " + (wavPath.empty() ? "standard output" : wavPath) + ": " + EnglishReason(r);
  return r;
}

}  // namespace tonbo
