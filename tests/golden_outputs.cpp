// The recorded outputs: for every case of tests/golden/cases.txt (an
// example melody, or an input taken once from the fuzz corpora, with the
// settings it is read and written with), the melody stream the converter
// reads, the facts it records and the bytes every writer makes of it,
// against the case's record in tests/golden/recorded/. Outputs up to
// kShownBytes are recorded byte for byte; longer ones as their size, a hash
// and a hash per block, so that a change still shows where it is.
//
//   golden_outputs TOP           checks every case; says what changed, case by case
//   golden_outputs --write TOP   records every case again; says what changed
//
// A case's input is a melody file, read by the format its extension names,
// or a ".stream" file: a melody stream as the writers take it, with the
// state and settings its case line gives (streams drawn by the writers' fuzz
// targets).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/buffer.h"
#include "core/conversion_state.h"
#include "core/converter.h"
#include "core/format_table.h"

namespace {

using namespace tonbo;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr std::size_t kShownBytes = 1024;  // longer outputs are recorded as hashes
constexpr std::size_t kBlock = 1024;       // the span of each block hash
constexpr std::size_t kHexPerLine = 32;

std::optional<Bytes> ReadBytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

uint64_t Fnv64(std::span<const uint8_t> b) {
  uint64_t h = 0xcbf29ce484222325u;
  for (uint8_t c : b) h = (h ^ c) * 0x100000001b3u;
  return h;
}

std::string Hex(std::span<const uint8_t> b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) s += kDigits[c >> 4], s += kDigits[c & 15];
  return s;
}

std::string Hex(std::string_view text) {
  return Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<Bytes> FromHex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  Bytes b;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    if (std::sscanf(std::string(hex.substr(i, 2)).c_str(), "%2x", &v) != 1) return std::nullopt;
    b.push_back(uint8_t(v));
  }
  return b;
}

// The fields a case line may set, by their names in the code: the
// conversion parameters and detail settings (and, for a stream, the facts
// its writers read), and the export settings as "export.NAME".
struct Field {
  std::string_view name;
  int ConversionState::*state = nullptr;
  int ExportSettings::*settings = nullptr;
};

const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      {"Velocity", &ConversionState::Velocity},
      {"Transpose", &ConversionState::Transpose},
      {"Speed", &ConversionState::Speed},
      {"Program", &ConversionState::Program},
      {"SilentTrack", &ConversionState::SilentTrack},
      {"TimeScale", &ConversionState::TimeScale},
      {"Tempo", &ConversionState::Tempo},
      {"WholeNoteTicks", &ConversionState::WholeNoteTicks},
      {"ShortNoteCut", &ConversionState::ShortNoteCut},
      {"LowNoteCut", &ConversionState::LowNoteCut},
      {"JoinShortRests", &ConversionState::JoinShortRests},
      {"NoSubSixteenth", &ConversionState::NoSubSixteenth},
      {"HighNotePriority", &ConversionState::HighNotePriority},
      {"PseudoChord", &ConversionState::PseudoChord},
      {"export.KeyShift", nullptr, &ExportSettings::KeyShift},
      {"export.Tempo", nullptr, &ExportSettings::Tempo},
      {"export.NoteLimit", nullptr, &ExportSettings::NoteLimit},
      {"export.Instrument", nullptr, &ExportSettings::Instrument},
      {"export.CopyProhibit", nullptr, &ExportSettings::CopyProhibit},
      {"export.AllowTripletSixteenths", nullptr, &ExportSettings::AllowTripletSixteenths},
      {"export.AlsTieToRest", nullptr, &ExportSettings::AlsTieToRest},
      {"export.AlsRestBetweenRepeats", nullptr, &ExportSettings::AlsRestBetweenRepeats},
      {"export.AlsApproxTriplets", nullptr, &ExportSettings::AlsApproxTriplets},
      {"export.PmdFixedName", nullptr, &ExportSettings::PmdFixedName},
  };
  return fields;
}

struct Case {
  std::string input;  // relative to the top of the tree
  std::vector<std::pair<std::string, std::string>> set;
  std::string name;  // the record's name
};

// Applies the case's settings; false (with why) on a field it does not know.
bool Apply(const Case& c, ConversionState& state, ExportSettings& settings, std::string& why) {
  for (const auto& [key, value] : c.set) {
    if (key == "export.Title") {
      const auto title = FromHex(value);
      if (!title) return why = "export.Title is not hex", false;
      settings.Title.Assign(std::span<const uint8_t>(*title));
      continue;
    }
    const Field* field = nullptr;
    for (const Field& f : Fields())
      if (f.name == key) field = &f;
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    if (!field || value.empty() || *end != 0) return why = "cannot set " + key + "=" + value, false;
    if (field->state)
      state.*field->state = int(v);
    else
      settings.*field->settings = int(v);
  }
  return true;
}

// One part of a record: a header line, its name first, and indented lines.
struct Section {
  std::string header;
  std::vector<std::string> body;
  std::optional<Bytes> bytes;  // what a byte section shows, when shown whole

  std::string Name() const { return header.substr(0, header.find(' ')); }
};

Section BytesSection(std::string_view name, std::span<const uint8_t> b) {
  Section s{std::string(name) + " " + std::to_string(b.size()), {}, std::nullopt};
  if (b.size() <= kShownBytes) {
    for (std::size_t i = 0; i < b.size(); i += kHexPerLine)
      s.body.push_back("  " + Hex(b.subspan(i, std::min(kHexPerLine, b.size() - i))));
    s.bytes = Bytes(b.begin(), b.end());
    return s;
  }
  char line[64];
  std::snprintf(line, sizeof line, "  fnv64 %016llx", static_cast<unsigned long long>(Fnv64(b)));
  s.body.push_back(line);
  std::string blocks = "  blocks";
  for (std::size_t i = 0, n = 0; i < b.size(); i += kBlock, ++n) {
    if (n == 8) s.body.push_back(blocks), blocks = "  blocks", n = 0;
    std::snprintf(line, sizeof line, " %08llx",
                  static_cast<unsigned long long>(Fnv64(b.subspan(i, std::min(kBlock, b.size() - i))) >> 32));
    blocks += line;
  }
  s.body.push_back(blocks);
  return s;
}

Section FactsSection(const ConversionState& st) {
  Section s{"facts", {}, std::nullopt};
  std::ostringstream o;
  o << "  Tempo=" << st.Tempo << " TrackCount=" << st.TrackCount << " WholeNoteTicks=" << st.WholeNoteTicks
    << " QuarterTicks=" << st.QuarterTicks << " LeadingRest=" << st.LeadingRest
    << " TransferProhibited=" << int(st.TransferProhibited) << " UnplayedVoiceData=" << int(st.UnplayedVoiceData);
  s.body.push_back(o.str());
  if (!st.Title.empty()) s.body.push_back("  Title " + Hex(st.Title.view()));
  if (!st.Author.empty()) s.body.push_back("  Author " + Hex(st.Author.view()));
  for (int t = 0; t < kTrackTables; ++t) {
    const auto i = std::size_t(t);
    if (t >= st.TrackCount && st.TrackOffset[i] == 0 && st.NoteCount[i] == 0 && st.MinPitch[i] == 0) continue;
    s.body.push_back("  track " + std::to_string(t) + " TrackOffset=" + std::to_string(st.TrackOffset[i]) +
                     " NoteCount=" + std::to_string(st.NoteCount[i]) + " pitches " + std::to_string(st.MinPitch[i]) +
                     ".." + std::to_string(st.MaxPitch[i]));
  }
  return s;
}

// The writers, one per target kind (a format's second row, or its mail
// text, writes with the same writer), by the key of their first row.
std::vector<const FormatInfo*> Writers() {
  std::vector<const FormatInfo*> writers;
  std::set<int> kinds;
  for (const FormatInfo& f : Formats())
    if (f.Writes() && !f.mailText && kinds.insert(f.targetKind).second) writers.push_back(&f);
  return writers;
}

// Runs a case: its sections in the order they are recorded, or why it could not run.
std::optional<std::vector<Section>> Run(const fs::path& top, const Case& c, std::string& why) {
  const auto input = ReadBytes(top / c.input);
  if (!input) return why = "cannot read " + c.input, std::nullopt;
  std::vector<Section> sections;
  Converter conv(Program::Editor);
  const bool stream = ExtensionOf(c.input) == ".stream";
  if (!Apply(c, conv.state, conv.settings, why)) return std::nullopt;
  if (stream) {
    conv.stream().Assign(*input);
  } else {
    const int source = conv.SourceTypeFromName(c.input);
    if (source <= 0) return why = "no format reads " + c.input, std::nullopt;
    conv.SetInputBytes(*input);
    if (!conv.ReadInput(c.input, source)) return why = "the converter did not read " + c.input, std::nullopt;
    sections.push_back(BytesSection("stream", conv.stream().view()));
    sections.push_back(FactsSection(conv.state));
  }
  for (const FormatInfo* f : Writers()) {
    conv.WriteOutput(std::nullopt, f->targetKind);
    sections.push_back(BytesSection(f->key, conv.output()));
  }
  // The editor's part last: filling it moves the key into the editor's octaves.
  conv.WriteOutput(std::nullopt, kTargetEditorPart);
  sections.push_back(BytesSection("part", conv.output()));

  // What the player plays of a format read whole: the MIDI of the whole reading.
  Converter player(Program::Player);
  const int playerSource = stream ? 0 : player.SourceTypeFromName(c.input);
  if (playerSource > 0 && player.HasWholeReading(playerSource)) {
    if (!Apply(c, player.state, player.settings, why)) return std::nullopt;
    player.SetInputBytes(*input);
    if (!player.ConvertForPlayer(c.input, std::nullopt, playerSource, kTargetMidi))
      return why = "the player did not read " + c.input, std::nullopt;
    sections.push_back(BytesSection("whole-mid", player.output()));
  }
  return sections;
}

std::string Render(const Case& c, const std::vector<Section>& sections) {
  std::string text = "# " + c.input;
  for (const auto& [key, value] : c.set) text += " " + key + "=" + value;
  text += "\n";
  for (const Section& s : sections) {
    text += s.header + "\n";
    for (const std::string& line : s.body) text += line + "\n";
  }
  return text;
}

std::vector<Section> Parse(const std::string& text) {
  std::vector<Section> sections;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] != ' ') {
      sections.push_back({line, {}, std::nullopt});
    } else if (!sections.empty()) {
      sections.back().body.push_back(line);
    }
  }
  // A byte section shown whole: its lines are hex and add up to its size.
  for (Section& s : sections) {
    const auto space = s.header.find(' ');
    if (space == std::string::npos) continue;
    std::string hex;
    for (const std::string& l : s.body) hex += l.substr(2);
    auto b = FromHex(hex);
    if (b && std::to_string(b->size()) == s.header.substr(space + 1)) s.bytes = std::move(b);
  }
  return sections;
}

// The block hashes of an output recorded by its hashes.
std::vector<std::string> BlockHashes(const Section& s) {
  std::vector<std::string> hashes;
  for (const std::string& line : s.body) {
    std::istringstream words(line);
    std::string w;
    words >> w;
    if (w != "blocks") continue;
    while (words >> w) hashes.push_back(w);
  }
  return hashes;
}

std::string SizeOf(const Section& s) {
  const auto space = s.header.find(' ');
  return space == std::string::npos ? "" : s.header.substr(space + 1);
}

// What differs between a recorded section and a new one, in a line.
std::string Difference(const Section* was, const Section* now) {
  if (!was) return now->header + ": new";
  if (!now) return was->header + ": gone";
  const std::string name = now->Name();
  if (name == "facts") {
    std::size_t i = 0;
    while (i < was->body.size() && i < now->body.size() && was->body[i] == now->body[i]) ++i;
    const std::string a = i < was->body.size() ? was->body[i].substr(2) : "(none)";
    const std::string b = i < now->body.size() ? now->body[i].substr(2) : "(none)";
    return "facts: " + a + "  ->  " + b;
  }
  std::size_t at = 0;
  std::string where;
  if (was->bytes && now->bytes) {
    const Bytes &a = *was->bytes, &b = *now->bytes;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    where = "first difference at byte " + std::to_string(at);
  } else {
    const auto a = BlockHashes(*was), b = BlockHashes(*now);
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    where = "first difference in the block of bytes from " + std::to_string(at * kBlock);
  }
  return name + ": " + SizeOf(*was) + " -> " + SizeOf(*now) + " bytes, " + where;
}

// The differences of a case's record, one line per section.
std::vector<std::string> Differences(const std::vector<Section>& was, const std::vector<Section>& now) {
  std::vector<std::string> lines;
  auto find = [](const std::vector<Section>& in, const std::string& name) -> const Section* {
    for (const Section& s : in)
      if (s.Name() == name) return &s;
    return nullptr;
  };
  for (const Section& s : now) {
    const Section* w = find(was, s.Name());
    if (!w || w->header != s.header || w->body != s.body) lines.push_back(Difference(w, &s));
  }
  for (const Section& s : was)
    if (!find(now, s.Name())) lines.push_back(Difference(&s, nullptr));
  return lines;
}

std::optional<std::vector<Case>> ReadCases(const fs::path& file, std::string& why) {
  const auto text = ReadText(file);
  if (!text) return why = "cannot read " + file.string(), std::nullopt;
  std::vector<Case> cases;
  std::set<std::string> names;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Case c;
    words >> c.input;
    for (std::string w; words >> w;) {
      const auto eq = w.find('=');
      if (eq == std::string::npos) return why = "no value in \"" + w + "\" of " + c.input, std::nullopt;
      c.set.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    }
    cases.push_back(std::move(c));
  }
  // A record is named by its input's file name, and by its settings too
  // when the input has more than one case.
  std::map<std::string, int> uses;
  for (const Case& c : cases) ++uses[c.input];
  for (Case& c : cases) {
    c.name = fs::path(c.input).filename().string();
    if (uses[c.input] > 1)
      for (const auto& [key, value] : c.set) c.name += "," + key + "=" + value;
    if (!names.insert(c.name).second) return why = "two cases named " + c.name, std::nullopt;
  }
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  const bool write = argc == 3 && std::string_view(argv[1]) == "--write";
  if (argc != 2 && !write) {
    std::fprintf(stderr, "usage: golden_outputs [--write] TOP\n");
    return 2;
  }
  const fs::path top = argv[argc - 1];
  const fs::path golden = top / "tests" / "golden", recorded = golden / "recorded";
  std::string why;
  const auto cases = ReadCases(golden / "cases.txt", why);
  if (!cases) {
    std::fprintf(stderr, "golden_outputs: %s\n", why.c_str());
    return 2;
  }
  std::error_code ec;
  if (write) fs::create_directories(recorded, ec);
  int changed = 0, failed = 0;
  std::set<std::string> records;
  for (const Case& c : *cases) {
    const fs::path file = recorded / (c.name + ".txt");
    records.insert(file.filename().string());
    const auto sections = Run(top, c, why);
    if (!sections) {
      std::fprintf(stderr, "%s: %s\n", c.input.c_str(), why.c_str());
      ++failed;
      continue;
    }
    const std::string text = Render(c, *sections);
    const auto old = ReadText(file);
    if (old == text) continue;
    ++changed;
    std::printf("%s%s\n", c.input.c_str(), old ? " changed:" : ": recorded for the first time");
    if (old)
      for (const std::string& d : Differences(Parse(*old), *sections)) std::printf("  %s\n", d.c_str());
    if (write) {
      std::ofstream out(file, std::ios::binary);
      out << text;
      if (!out) std::fprintf(stderr, "golden_outputs: cannot write %s\n", file.c_str()), ++failed;
    }
  }
  // Records of cases no longer listed.
  for (const auto& e : fs::directory_iterator(recorded, ec)) {
    if (records.count(e.path().filename().string())) continue;
    ++changed;
    std::printf("%s: no longer a case\n", e.path().filename().c_str());
    if (write) fs::remove(e.path(), ec);
  }
  std::printf("golden_outputs: %zu cases, %d %s%s\n", cases->size(), changed,
              write ? "recorded again" : "differ from their records",
              failed ? (", " + std::to_string(failed) + " could not run").c_str() : "");
  if (failed) return 1;
  return write || changed == 0 ? 0 : 1;
}
