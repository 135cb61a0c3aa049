#pragma once
// Support for the MIDI tests and fuzz targets: a strict parser of Standard
// MIDI Files (to check what the writer produces), a builder of small MIDI
// fixtures and a readable text form of melody streams. No test framework
// here, so the fuzz targets can use it too.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/stream_items.h"

namespace tonbo::midi_support {

struct SmfEvent {
  uint64_t time = 0;  // absolute ticks in its track
  uint8_t status = 0;
  uint8_t metaType = 0;       // for status 0xFF
  std::vector<uint8_t> data;  // data bytes (meta: the payload)
};

struct Smf {
  int format = 0;
  int trackCount = 0;  // as the header says
  int division = 0;
  std::vector<std::vector<SmfEvent>> tracks;
};

// Parses a whole file. Strict: the header chunk comes first with length 6,
// the track chunks fill the rest exactly and match the header's count, each
// track's events end exactly at its chunk's end with an end-of-track event,
// data bytes are below 0x80 and deltas are at most `maxDeltaBytes` long.
// With `fullStatus`, running status is an error. Empty string when well formed.
// Without `out` only the checks are made (the events are not kept).
inline std::string ParseSmf(std::span<const uint8_t> f, Smf* out, bool fullStatus = true, int maxDeltaBytes = 4) {
  Smf smf;
  auto be = [&](std::size_t p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | f[p + std::size_t(i)];
    return v;
  };
  if (f.size() < 14) return "short header";
  if (std::string(f.begin(), f.begin() + 4) != "MThd" || be(4, 4) != 6) return "bad header chunk";
  smf.format = int(be(8, 2));
  smf.trackCount = int(be(10, 2));
  smf.division = int(be(12, 2));
  std::size_t p = 14;
  while (p < f.size()) {
    if (f.size() - p < 8) return "short chunk header at " + std::to_string(p);
    if (std::string(f.begin() + long(p), f.begin() + long(p) + 4) != "MTrk") return "not MTrk at " + std::to_string(p);
    const uint32_t len = be(p + 4, 4);
    if (len > f.size() - p - 8) return "chunk length past the end at " + std::to_string(p);
    const std::size_t end = p + 8 + len;
    std::size_t q = p + 8;
    std::vector<SmfEvent> events;
    uint64_t time = 0;
    uint8_t running = 0;
    bool ended = false;
    auto vlq = [&](uint64_t& v, int maxBytes) {
      v = 0;
      for (int i = 0; i < maxBytes; ++i) {
        if (q >= end) return false;
        const uint8_t b = f[q++];
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) return true;
      }
      return false;
    };
    while (q < end) {
      if (ended) return "events after end of track";
      uint64_t delta = 0;
      if (!vlq(delta, maxDeltaBytes)) return "bad delta at " + std::to_string(q);
      time += delta;
      if (q >= end) return "event cut off";
      SmfEvent e;
      e.time = time;
      const bool keep = out != nullptr;
      uint8_t status = f[q];
      if (status < 0x80) {
        if (fullStatus || running == 0) return "running status at " + std::to_string(q);
        status = running;
      } else {
        ++q;
      }
      e.status = status;
      if (status < 0xF0) {
        running = status;
        const int n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        for (int i = 0; i < n; ++i) {
          if (q >= end) return "channel event cut off";
          if (f[q] >= 0x80) return "data byte with high bit at " + std::to_string(q);
          if (keep) e.data.push_back(f[q]);
          ++q;
        }
      } else if (status == 0xFF || status == 0xF0 || status == 0xF7) {
        if (status == 0xFF) {
          if (q >= end) return "meta cut off";
          e.metaType = f[q++];
        }
        uint64_t n = 0;
        if (!vlq(n, 4) || n > end - q) return "meta/sysex length bad";
        if (keep) e.data.assign(f.begin() + long(q), f.begin() + long(q + n));
        q += n;
        if (status == 0xFF && e.metaType == 0x2F) ended = true;
      } else {
        return "system status in a file";
      }
      if (keep) events.push_back(std::move(e));
    }
    if (!ended) return "track without end of track";
    smf.tracks.push_back(std::move(events));  // empty unless kept
    p = end;
  }
  if (int(smf.tracks.size()) != smf.trackCount) return "header's track count differs";
  if (out) *out = std::move(smf);
  return {};
}

// Appends v as a variable-length quantity: seven bits a byte, high bit set
// on all but the last.
inline void AppendVlq(std::vector<uint8_t>& b, uint32_t v) {
  int shift = 28;
  while (shift > 0 && (v >> shift) == 0) shift -= 7;
  for (; shift > 0; shift -= 7) b.push_back(uint8_t(0x80 | ((v >> shift) & 0x7F)));
  b.push_back(uint8_t(v & 0x7F));
}

// A file of the given format and division with the given track chunks,
// each given as its event bytes (the chunk length is computed).
inline std::vector<uint8_t> MakeSmf(int format, int division, const std::vector<std::vector<uint8_t>>& tracks) {
  std::vector<uint8_t> f = {'M',
                            'T',
                            'h',
                            'd',
                            0,
                            0,
                            0,
                            6,
                            0,
                            uint8_t(format),
                            0,
                            uint8_t(tracks.size()),
                            uint8_t(division >> 8),
                            uint8_t(division)};
  for (const auto& t : tracks) {
    const uint32_t n = uint32_t(t.size());
    f.insert(f.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    f.insert(f.end(), t.begin(), t.end());
  }
  return f;
}

inline std::vector<uint8_t> EndOfTrack() { return {0x00, 0xFF, 0x2F, 0x00}; }

// The stream's items as text: "60/480" a note, "r240" a rest, "p5" a program,
// "v80" a velocity, "c245:1" another control; " | " between tracks.
inline std::string Describe(std::span<const uint8_t> stream) {
  std::string s;
  auto add = [&](const std::string& w) {
    if (!s.empty() && s.back() != ' ') s += ' ';
    s += w;
  };
  for (StreamItem it = ItemAt(stream, 2); it.kind != ItemKind::End; it = NextItem(stream, it)) {
    switch (it.kind) {
      case ItemKind::TrackEnd: s += s.empty() ? "| " : " | "; break;
      case ItemKind::Rest: add("r" + std::to_string(it.duration)); break;
      case ItemKind::Note: add(std::to_string(it.code) + "/" + std::to_string(it.duration)); break;
      case ItemKind::Control:
        if (it.code == 0xFC)
          add("p" + std::to_string(it.value));
        else if (it.code == 0xFB)
          add("v" + std::to_string(it.value));
        else
          add("c" + std::to_string(it.code) + ":" + std::to_string(it.value));
        break;
      case ItemKind::End: break;
    }
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Per stream track, its notes and rests with runs of rests joined into one
// (controls left out): what a melody sounds like, whatever its item splits.
inline std::vector<std::vector<std::pair<int, uint64_t>>> NotesAndRests(std::span<const uint8_t> stream) {
  std::vector<std::vector<std::pair<int, uint64_t>>> tracks(1);
  for (StreamItem it = ItemAt(stream, 2); it.kind != ItemKind::End; it = NextItem(stream, it)) {
    if (it.kind == ItemKind::TrackEnd) {
      if (it.next() < stream.size()) tracks.emplace_back();
      continue;
    }
    if (!it.IsSound()) continue;
    auto& t = tracks.back();
    const int pitch = it.Pitch();
    if (pitch == 0 && !t.empty() && t.back().first == 0)
      t.back().second += it.duration;
    else
      t.emplace_back(pitch, it.duration);
  }
  return tracks;
}

}  // namespace tonbo::midi_support
