// tonbo dump (JSON for scripts and tests) and tonbo info (for a person).

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/options.h"
#include "core/stream_items.h"
#include "core/text_encoding.h"

namespace tonbo::cli {
namespace {

using nlohmann::json;

std::string Hex(std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The items are written straight into the text: a stream holds up to
// 43,000 of them, too many to build as JSON objects first.
void AppendItem(std::string& out, const StreamItem& it) {
  char buf[96];
  int n;
  switch (it.kind) {
    case ItemKind::Note:
      n = std::snprintf(buf, sizeof buf, "{\"type\":\"note\",\"pitch\":%u,\"ticks\":%u}", it.code, it.duration);
      break;
    case ItemKind::Rest: n = std::snprintf(buf, sizeof buf, "{\"type\":\"rest\",\"ticks\":%u}", it.duration); break;
    default: {
      const char* type = it.code == 0xFC   ? "program"
                         : it.code == 0xFB ? "velocity"
                         : it.code == 0xFA ? "mld_instrument"
                         : it.code == 0xF0 ? "placeholder"
                                           : nullptr;
      n = type ? std::snprintf(buf, sizeof buf, "{\"type\":\"%s\",\"value\":%u}", type, it.value)
               : std::snprintf(buf, sizeof buf, "{\"type\":\"control\",\"code\":%u,\"value\":%u}", it.code,
                               it.value);
    }
  }
  out.append(buf, std::size_t(n));
}

// The tracks as consumers split them: a 0xFF that is the stream's last byte
// starts no further track.
std::string TracksJson(std::span<const uint8_t> stream) {
  std::string out = "[[";
  bool first = true;
  for (StreamItem it = ItemAt(stream, 2); it.kind != ItemKind::End; it = NextItem(stream, it)) {
    if (it.kind == ItemKind::TrackEnd) {
      if (it.next() < stream.size()) out += "],[";
      first = true;
      continue;
    }
    if (!first) out += ',';
    first = false;
    AppendItem(out, it);
  }
  return out + "]]";
}

json StateJson(const ConversionState& s) {
  return {{"Tempo", s.Tempo},
          {"TrackCount", s.TrackCount},
          {"Title", Cp932ToUtf8(s.Title.view())},
          {"TitleHex", Hex(Bytes(s.Title.view()))},
          {"Author", Cp932ToUtf8(s.Author.view())},
          {"AuthorHex", Hex(Bytes(s.Author.view()))},
          {"TransferProhibited", s.TransferProhibited},
          {"UnplayedVoiceData", s.UnplayedVoiceData},
          {"WholeNoteTicks", s.WholeNoteTicks},
          {"QuarterTicks", s.QuarterTicks},
          {"LeadingRest", s.LeadingRest},
          {"MinPitch", s.MinPitch},
          {"MaxPitch", s.MaxPitch},
          {"NoteCount", s.NoteCount},
          {"TrackOffset", s.TrackOffset}};
}

json EditorJson(const Converter& c, const EditorPart& part) {
  json entries = json::array();
  const int p = part.CurrentPart;
  for (int i = 0; i < part.PartNoteCount[p]; ++i)
    entries.push_back({part.EditorLengths[p][i], part.EditorPitches[p][i]});
  return {{"EditorTempo", part.EditorTempo},
          {"KeyShift", c.settings.KeyShift},
          {"PartNoteCount", part.PartNoteCount[p]},
          {"entries", entries}};
}

struct DumpArgs {
  std::string path;
  bool editor = false;
  ReadOptions read;
};

int RunDump(const DumpArgs& a) {
  if (a.editor && a.read.player) {
    Complain("--editor and --player exclude each other");
    return kExitUsage;
  }
  auto c = MakeConverter(a.read);
  auto part = std::make_unique<EditorPart>();
  int sourceType = 0;
  if (!ReadMelody(*c, a.path, &sourceType)) return kExitFailure;
  std::string out = "{\"source_type\":" + std::to_string(sourceType) +
                    ",\"stream_length\":" + std::to_string(c->stream().length()) + ",\"stream_hex\":\"" +
                    Hex(c->stream().view()) + "\",\"tempo\":" + std::to_string(c->stream().Tempo()) +
                    ",\"tracks\":" + TracksJson(c->stream().view()) + ",\"state\":" + StateJson(c->state).dump();
  if (a.editor) {
    // The part exactly as opening the file in the editor leaves it.
    c->AttachEditorPart(part.get());
    c->ReloadInput = true;
    if (ConvertResult r = c->ConvertMelody(a.path, std::nullopt, sourceType, kTargetEditorPart); !r) {
      Complain(r.error);
      return kExitFailure;
    }
    out += ",\"editor\":" + EditorJson(*c, *part).dump();
  }
  out += "}\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kExitOk;
}

struct TrackSummary {
  uint64_t ticks = 0;  // notes and rests
  int notes = 0;
};

std::vector<TrackSummary> SummariseTracks(std::span<const uint8_t> stream) {
  std::vector<TrackSummary> tracks(1);
  for (StreamItem it = ItemAt(stream, 2); it.kind != ItemKind::End; it = NextItem(stream, it)) {
    if (it.kind == ItemKind::TrackEnd) {
      if (it.next() < stream.size()) tracks.emplace_back();
    } else if (it.IsSound()) {
      tracks.back().ticks += it.duration;
      tracks.back().notes += it.kind == ItemKind::Note;
    }
  }
  return tracks;
}

std::string PitchName(int p) {
  static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return std::string(names[p % 12]) + std::to_string(p / 12 - 1) + " (" + std::to_string(p) + ")";
}

std::string Duration(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%04.1f", int(seconds) / 60, seconds - 60 * (int(seconds) / 60));
  return buf;
}

int RunInfo(const std::string& path, const ReadOptions& read) {
  auto c = MakeConverter(read);
  int sourceType = 0;
  if (!ReadMelody(*c, path, &sourceType)) return kExitFailure;
  const ConversionState& s = c->state;
  const FormatInfo* f = read.player ? FormatByPlayerSource(sourceType) : FormatByEditorSource(sourceType);
  const auto tracks = SummariseTracks(c->stream().view());
  const uint16_t tempo = c->stream().Tempo();
  // Stream tempo counts quarter notes of QuarterTicks ticks per minute.
  auto seconds = [&](uint64_t t) {
    return tempo == 0 || s.QuarterTicks <= 0 ? 0.0 : double(t) * 60.0 / (double(tempo) * s.QuarterTicks);
  };
  std::printf("file:      %s\n", path.c_str());
  std::printf("format:    %s\n", f ? std::string(f->displayName).c_str() : "unknown");
  std::printf("title:     %s\n", s.Title.empty() ? "(none)" : Cp932ToUtf8(s.Title.view()).c_str());
  std::printf("author:    %s\n", s.Author.empty() ? "(none)" : Cp932ToUtf8(s.Author.view()).c_str());
  std::printf("transfer:  %s\n", s.TransferProhibited ? "prohibited" : "allowed");
  if (s.UnplayedVoiceData) std::printf("voice:     the file holds voice data that is not played\n");
  std::printf("tempo:     %d\n", s.Tempo);
  std::printf("tracks:    %zu\n", tracks.size());
  uint64_t longest = 0;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    longest = std::max(longest, tracks[t].ticks);
    std::string range = "no notes";
    if (t < std::size_t(kTrackTables) && s.MinPitch[t] > 0)
      range = PitchName(s.MinPitch[t]) + " .. " + PitchName(s.MaxPitch[t]);
    std::printf("  track %zu: %s, %d notes, %s\n", t + 1, range.c_str(), tracks[t].notes,
                Duration(seconds(tracks[t].ticks)).c_str());
  }
  std::printf("length:    %s\n", Duration(seconds(longest)).c_str());
  return kExitOk;
}

}  // namespace

void AddDumpCommand(CLI::App& app, int& status) {
  auto args = std::make_shared<DumpArgs>();
  CLI::App* cmd = app.add_subcommand("dump", "print a melody's stream and conversion state as JSON");
  cmd->add_option("IN", args->path, "melody file")->required();
  cmd->add_flag("--editor", args->editor, "also the editor's part as opening the file leaves it");
  AddReadOptions(*cmd, args->read);
  cmd->callback([args, &status] { status = RunDump(*args); });
}

void AddInfoCommand(CLI::App& app, int& status) {
  auto path = std::make_shared<std::string>();
  auto read = std::make_shared<ReadOptions>();
  CLI::App* cmd = app.add_subcommand("info", "summarise a melody: title, tempo, tracks, ranges, length");
  cmd->add_option("IN", *path, "melody file")->required();
  AddReadOptions(*cmd, *read);
  cmd->callback([path, read, &status] { status = RunInfo(*path, *read); });
}

}  // namespace tonbo::cli
