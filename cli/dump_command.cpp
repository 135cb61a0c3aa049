// tonbo dump: a melody's stream and conversion state as JSON, for scripts and tests.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/options.h"
#include "core/stream_items.h"
#include "core/text_encoding.h"

namespace tonbo::cli {
namespace {

using nlohmann::json;

void AppendHex(std::string& out, std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  const std::size_t at = out.size();
  out.resize(at + bytes.size() * 2);
  char* p = out.data() + at;
  for (uint8_t b : bytes) {
    *p++ = digits[b >> 4];
    *p++ = digits[b & 15];
  }
}

std::string Hex(std::span<const uint8_t> bytes) {
  std::string s;
  AppendHex(s, bytes);
  return s;
}

std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// One item's JSON, made in a small buffer and appended at once.
class ItemText {
 public:
  ItemText& operator<<(std::string_view s) {
    std::memcpy(end_, s.data(), s.size());
    end_ += s.size();
    return *this;
  }
  ItemText& operator<<(unsigned v) {
    end_ = std::to_chars(end_, text_ + sizeof text_, v).ptr;
    return *this;
  }
  std::string_view view() const { return {text_, std::size_t(end_ - text_)}; }

 private:
  char text_[96];  // the longest item is under 50 characters
  char* end_ = text_;
};

// The items are written straight into the text: a stream holds up to
// 43,000 of them, too many to build as JSON objects first (or to format
// one by one with printf).
void AppendItem(std::string& out, const StreamItem& it) {
  ItemText t;
  switch (it.kind) {
    case ItemKind::Note:
      t << "{\"type\":\"note\",\"pitch\":" << unsigned(it.code) << ",\"ticks\":" << it.duration;
      break;
    case ItemKind::Rest: t << "{\"type\":\"rest\",\"ticks\":" << it.duration; break;
    default: {
      const char* type = it.code == 0xFC   ? "program"
                         : it.code == 0xFB ? "velocity"
                         : it.code == 0xFA ? "mld_instrument"
                         : it.code == 0xF0 ? "placeholder"
                                           : nullptr;
      if (type)
        t << "{\"type\":\"" << type << "\",\"value\":";
      else
        t << "{\"type\":\"control\",\"code\":" << unsigned(it.code) << ",\"value\":";
      t << unsigned(it.value);
    }
  }
  t << "}";
  out += t.view();
}

// Standard output, written in pieces as the JSON is made: a full stream's
// JSON is some megabytes, and holding it whole cost more in fresh memory
// than making it.
struct JsonOut {
  static constexpr std::size_t kPiece = 1 << 16;
  std::string text;
  // Writes what is held once it is a piece's worth, or all of it.
  void Emit(bool all = false) {
    if (!all && text.size() < kPiece) return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    text.clear();
  }
};

void AppendHex(JsonOut& out, std::span<const uint8_t> bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += JsonOut::kPiece / 2) {
    AppendHex(out.text, bytes.subspan(at, std::min(bytes.size() - at, JsonOut::kPiece / 2)));
    out.Emit();
  }
}

// The tracks as consumers split them: a 0xFF that is the stream's last byte
// starts no further track.
void AppendTracks(JsonOut& out, std::span<const uint8_t> stream) {
  out.text += "[[";
  bool first = true;
  for (StreamItem it = ItemAt(stream, 2); it.kind != ItemKind::End; it = NextItem(stream, it)) {
    if (it.kind == ItemKind::TrackEnd) {
      if (it.next() < stream.size()) out.text += "],[";
      first = true;
      continue;
    }
    if (!first) out.text += ',';
    first = false;
    AppendItem(out.text, it);
    out.Emit();
  }
  out.text += "]]";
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
  // The editor part first, so that nothing is written when it cannot be
  // made: reading the same bytes again leaves the stream and state as they
  // were.
  std::string editor;
  if (a.editor) {
    // The part exactly as opening the file in the editor leaves it.
    auto part = std::make_unique<EditorPart>();
    c->AttachEditorPart(part.get());
    c->ReloadInput = true;
    c->SetInputBytes({c->input().begin(), c->input().end()});  // read again, standard input too
    if (ConvertResult r = c->ConvertMelody(a.path, std::nullopt, sourceType, kTargetEditorPart); !r) {
      Complain(ConversionFailure(r));
      return kExitFailure;
    }
    editor = ",\"editor\":" + EditorJson(*c, *part).dump();
    c->AttachEditorPart(nullptr);
  }
  const std::span<const uint8_t> stream = c->stream().view();
  JsonOut out;
  out.text = "{\"source_type\":" + std::to_string(sourceType) +
             ",\"format\":" + json(read.format ? std::string(read.format->key) : std::string()).dump() +
             ",\"stream_length\":" + std::to_string(stream.size()) + ",\"stream_hex\":\"";
  AppendHex(out, stream);
  out.text += "\",\"tempo\":" + std::to_string(c->stream().Tempo()) + ",\"tracks\":";
  AppendTracks(out, stream);
  out.text += ",\"state\":" + StateJson(c->state).dump() + editor + "}\n";
  out.Emit(true);
  return kExitOk;
}

}  // namespace

void AddDumpCommand(Command& cmd, bool withFlags) {
  auto args = std::make_shared<DumpArgs>();
  cmd.AddOperand("IN", args->path, "melody file (- for standard input, with --from)");
  cmd.OnRun([args] { return RunDump(*args); });
  if (!withFlags) return;
  cmd.AddFlag("--editor", args->editor, "also the editor's part as opening the file leaves it");
  AddReadOptions(cmd, args->read);
}

}  // namespace tonbo::cli
