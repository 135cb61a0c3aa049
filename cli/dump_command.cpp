// tonbo dump: a melody's stream and conversion state as JSON, for scripts and tests.

#include <charconv>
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

// A number appended to JSON text.
void AppendNumber(std::string& out, unsigned v) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}

// The items are written straight into the text: a stream holds up to
// 43,000 of them, too many to build as JSON objects first (or to format
// one by one with printf).
void AppendItem(std::string& out, const StreamItem& it) {
  switch (it.kind) {
    case ItemKind::Note:
      out += "{\"type\":\"note\",\"pitch\":";
      AppendNumber(out, it.code);
      out += ",\"ticks\":";
      AppendNumber(out, it.duration);
      break;
    case ItemKind::Rest:
      out += "{\"type\":\"rest\",\"ticks\":";
      AppendNumber(out, it.duration);
      break;
    default: {
      const char* type = it.code == 0xFC   ? "program"
                         : it.code == 0xFB ? "velocity"
                         : it.code == 0xFA ? "mld_instrument"
                         : it.code == 0xF0 ? "placeholder"
                                           : nullptr;
      if (type) {
        out += "{\"type\":\"";
        out += type;
        out += "\",\"value\":";
      } else {
        out += "{\"type\":\"control\",\"code\":";
        AppendNumber(out, it.code);
        out += ",\"value\":";
      }
      AppendNumber(out, it.value);
    }
  }
  out += '}';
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
  if (a.editor && a.read.player) return UsageError("dump", "--editor and --player exclude each other");
  if (int usage = CheckInputNames("dump", a.read, {a.path}); usage != kExitOk) return usage;
  auto c = MakeConverter(a.read);
  MelodyRead read;
  if (!ReadMelody(*c, a.read, a.path, &read)) return kExitFailure;
  const int sourceType = read.sourceType;
  std::string out = "{\"source_type\":" + std::to_string(sourceType) + ",\"format\":" +
                    json(read.format ? std::string(read.format->key) : std::string()).dump() +
                    ",\"stream_length\":" + std::to_string(c->stream().length()) + ",\"stream_hex\":\"" +
                    Hex(c->stream().view()) + "\",\"tempo\":" + std::to_string(c->stream().Tempo()) +
                    ",\"tracks\":" + TracksJson(c->stream().view()) + ",\"state\":" + StateJson(c->state).dump();
  if (a.editor) {
    // The part exactly as opening the file in the editor leaves it.
    auto part = std::make_unique<EditorPart>();
    c->AttachEditorPart(part.get());
    c->ReloadInput = true;
    c->SetInputBytes({c->input().begin(), c->input().end()});  // read again, standard input too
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

}  // namespace

void AddDumpCommand(CLI::App* cmd, int& status, bool withFlags) {
  auto args = std::make_shared<DumpArgs>();
  cmd->add_option("IN", args->path, "melody file (- for standard input, with --from)")->required();
  cmd->callback([args, &status] { status = RunDump(*args); });
  if (!withFlags) return;
  cmd->add_flag("--editor", args->editor, "also the editor's part as opening the file leaves it");
  AddReadOptions(*cmd, args->read);
}

}  // namespace tonbo::cli
