/*
 * Moves a MIDI device between closed, playing and paused, keeping position and length itself so
 * that the device can be closed whenever nothing plays. Starting and resuming both open the file
 * anew. Close alone tells the host that a melody ended.
 */
#include "player/sequencer_playback.h"

#include <algorithm>

namespace tonbo::rinka {
namespace {

int Ms(int64_t ms) { return int(std::clamp<int64_t>(ms, 0, 0x7FFFFFFF)); }

}  // namespace

void SequencerPlayback::SetFile(const std::string& path) {
  file_ = path;
  // Close runs the host's MelodyEnded before SetFile goes on; a paused melody is dropped without
  // it.
  if (SequencerState == kPlaying) Close();
  SequencerState = kClosed;
}

bool SequencerPlayback::Open() {
  if (const IoResult ready = device_.Ready(); !ready) {
    host_.ShowSequencerError(SequencerFailure::NoSound, ready);
    return false;
  }
  const IoResult r = device_.Open(file_);
  if (!r) host_.ShowSequencerError(SequencerFailure::Refused, r);
  return bool(r);
}

void SequencerPlayback::ReadLength() { SequencerLength = Ms(device_.LengthMs()); }

// The state is left as it was, so a failed resume stays paused at its position.
void SequencerPlayback::Fail(const IoResult& r) {
  device_.Close();
  host_.ShowSequencerError(SequencerFailure::Refused, r);
}

void SequencerPlayback::PlayFromStart() {
  if (SequencerState == kPlaying || !Open()) return;
  if (const IoResult r = device_.Play(); !r) return Fail(r);
  ReadLength();
  SequencerState = kPlaying;
  host_.StartPositionTimer();
}

void SequencerPlayback::Resume() {
  if (SequencerState == kPlaying || !Open()) return;
  ReadLength();
  IoResult r = device_.Seek(SequencerPosition);
  if (r) r = device_.Play();
  if (!r) return Fail(r);
  host_.StartPositionTimer();
  SequencerState = kPlaying;
}

void SequencerPlayback::Pause() {
  if (SequencerState != kPlaying) return;
  device_.Stop();
  // Read between Stop and Close, because the position must be taken before the device is closed.
  Poll();
  device_.Close();
  SequencerState = kPaused;
  host_.StopPositionTimer();
}

void SequencerPlayback::Prepare() {
  if (SequencerState == kPlaying) return;
  if (Open()) ReadLength();
  device_.Close();
  // A stopped melody plays from its start: a seek from here starts there
  // too, not where the last melody was when it stopped.
  if (SequencerState == kClosed) SequencerPosition = 0;
  SequencerState = kPaused;
}

void SequencerPlayback::Close() {
  if (SequencerState == kClosed) return;
  device_.Close();
  // Set before the host is told, so that MelodyEnded already finds the sequencer closed.
  SequencerState = kClosed;
  host_.StopPositionTimer();
  host_.MelodyEnded();
}

void SequencerPlayback::Poll() { SequencerPosition = Ms(device_.PositionMs()); }

void SequencerPlayback::CompletionNotice() {
  if (!device_.TakeCompletion()) return;  // a stopped or replaced play ends nothing
  // Brings the position up to the end, which the host compares with the length.
  if (SequencerState == kPlaying) Poll();
  Close();
}

}  // namespace tonbo::rinka
