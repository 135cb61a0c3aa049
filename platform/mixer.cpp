#include "platform/mixer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tonbo {

bool Mixer::Add(AudioSource& source) {
  for (auto& slot : sources_) {
    AudioSource* empty = nullptr;
    if (slot.compare_exchange_strong(empty, &source)) {
      source.OnAttach(live_);
      source.SetWaker(waker_);
      if (waker_) waker_->Wake();
      return true;
    }
  }
  return false;
}

void Mixer::Remove(AudioSource& source) {
  bool found = false;
  for (auto& slot : sources_) {
    AudioSource* mine = &source;
    if (slot.compare_exchange_strong(mine, nullptr)) found = true;
  }
  if (!found) return;
  // A render that started before the slot was cleared may still hold the
  // source: wait for it to end (at most one audio block). This waits only
  // for a render already running, which neither locks nor waits, never for
  // the audio thread to come round; it cannot be cut short, as the caller
  // frees the source next.
  const uint64_t seen = epoch_.load();
  if (seen & 1)
    while (epoch_.load() == seen) std::this_thread::sleep_for(std::chrono::microseconds(100));
  source.OnAttach(false);
  source.SetWaker(nullptr);
}

void Mixer::SetLive(bool live) {
  live_ = live;
  for (auto& slot : sources_)
    if (AudioSource* s = slot.load()) s->OnAttach(live);
}

bool Mixer::Render(float* out, int frames) noexcept {
  epoch_.fetch_add(1);
  std::fill(out, out + 2 * frames, 0.0f);
  bool idle = true;
  for (auto& slot : sources_)
    if (AudioSource* s = slot.load()) {
      s->Mix(out, frames);
      idle = idle && s->Idle();
    }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  epoch_.fetch_add(1);
  return idle;
}

}  // namespace tonbo
