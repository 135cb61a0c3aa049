// tonbo info: a summary of melodies for a person (or, with --json, one JSON
// object a line for scripts): format, title, author, tempo, tracks, ranges,
// lengths.

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/melody_summary.h"
#include "cli/options.h"
#include "cli/whole_reading.h"
#include "core/text_encoding.h"

namespace tonbo::cli {
namespace {

// Keys in the order the help gives them.
using json = nlohmann::ordered_json;

struct InfoArgs {
  std::vector<std::string> paths;
  bool recursive = false;
  bool json = false;
  ReadOptions read;
};

// Text from a file shown on a terminal: control characters (C0, DEL, C1)
// escaped, so that a title cannot move the cursor or forge lines.
std::string Printable(const std::string& utf8) {
  std::string out;
  char hex[12];
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = uint8_t(utf8[i]);
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(c));
      out += hex;
    } else if (c == 0xC2 && i + 1 < utf8.size() && uint8_t(utf8[i + 1]) >= 0x80 && uint8_t(utf8[i + 1]) <= 0x9F) {
      // The ++i consumes the second byte of the pair; otherwise the loop would copy it to the
      // output as a stray byte.
      std::snprintf(hex, sizeof hex, "\\u%04X", unsigned(uint8_t(utf8[++i])));
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

// "i-melody (.mld)", "i-melody mail text (.txt)": the format's name and the
// file's own extension.
std::string FormatName(const FormatInfo& f, const Converter& c, const std::string& path) {
  std::vector<uint8_t> plain;
  // Only the success of the decoding matters here; the decoded bytes in plain are dropped. The
  // converter must already hold this file's input, so ReadMelody has to come first.
  const bool mail = f.mailDecode && f.mailDecode(c.input(), plain);
  std::string ext = ExtensionOf(path);
  // Standard input and names without an extension have none to show, so the format's first one
  // stands in.
  if (ext.empty() || path == "-") ext = std::string(f.extensions[0]);
  return std::string(f.name) + (mail ? " mail text" : "") + " (" + ext + ")";
}

// A low or high of 0 means the track has no notes and becomes null, so that a script does not take
// it for a pitch. Seconds are rounded to thousandths: 2.34567 becomes 2345.67, then 2346, then
// 2.346.
json TrackJson(const MelodySummary& m, const TrackSummary& t) {
  return {{"low", t.low ? json(t.low) : json(nullptr)},
          {"high", t.high ? json(t.high) : json(nullptr)},
          {"notes", t.noteCount()},
          {"seconds", Rounded(m.Seconds(t.ticks) * 1000) / 1000}};
}

void PrintJson(const std::string& path, const FormatInfo& f, const Converter& c, const MelodySummary& m,
               const HeardFigures& heard) {
  const ConversionState& s = c.state;
  json tracks = json::array();
  for (const auto& t : m.tracks) tracks.push_back(TrackJson(m, t));
  const json j = {{"path", path},
                  {"format", f.key},
                  {"format_name", FormatName(f, c, path)},
                  {"title", Cp932ToUtf8(s.Title.view())},
                  {"author", Cp932ToUtf8(s.Author.view())},
                  {"transfer_prohibited", s.TransferProhibited != 0},
                  {"unplayed_voice_data", s.UnplayedVoiceData != 0},
                  {"tempo", s.Tempo},
                  {"tracks", tracks},
                  {"seconds", Rounded(m.LengthSeconds() * 1000) / 1000},
                  {"whole_notes", heard.notes},
                  {"whole_seconds", Rounded(heard.seconds * 1000) / 1000}};
  // An indent of -1 keeps the object on one line. The replace handler puts U+FFFD where bytes are
  // not valid UTF-8, as a path's may be; the default handler would throw and end the run.
  std::printf("%s\n", j.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
}

void PrintText(const std::string& path, const FormatInfo& f, const Converter& c, const MelodySummary& m,
               const HeardFigures& heard) {
  const ConversionState& s = c.state;
  // The text is decoded from CP932 before it is escaped, because Printable knows the C1 controls
  // by their UTF-8 form.
  auto text = [](const FixedText& t) { return t.empty() ? std::string("(none)") : Printable(Cp932ToUtf8(t.view())); };
  std::printf("file:      %s\n", Printable(Shown(path)).c_str());
  std::printf("format:    %s\n", FormatName(f, c, path).c_str());
  std::printf("title:     %s\n", text(s.Title).c_str());
  std::printf("author:    %s\n", text(s.Author).c_str());
  std::printf("transfer:  %s\n", s.TransferProhibited ? "prohibited" : "allowed");
  if (s.UnplayedVoiceData) std::printf("voice:     the file holds voice data that is not played\n");
  std::printf("tempo:     %d\n", s.Tempo);
  std::printf("tracks:    %zu\n", m.tracks.size());
  for (std::size_t i = 0; i < m.tracks.size(); ++i) {
    const TrackSummary& t = m.tracks[i];
    const std::string range = t.low ? PitchName(t.low) + " .. " + PitchName(t.high) : "no notes";
    std::printf("  track %zu: %s, %d notes, %s\n", i + 1, range.c_str(), t.noteCount(),
                Duration(m.Seconds(t.ticks)).c_str());
  }
  // What play and render hear first, then the one-line reading of the tracks above.
  std::printf("length:    %s, %s (one line a track: %s, %s)\n", Duration(heard.seconds).c_str(),
              Plural(std::size_t(heard.notes), "note").c_str(), Duration(m.LengthSeconds()).c_str(),
              Plural(std::size_t(m.NoteCount()), "note").c_str());
}

// One converter serves all inputs in turn, so each melody is summarised and printed before the
// next is read. A failed input is reported and passed over, and the rest still print, but the exit
// status stays kExitFailure.
int RunInfo(const InfoArgs& a) {
  // Checked before anything is opened, so a usage error prints no partial result.
  if (int usage = CheckInputNames("info", a.read, a.paths); usage != kExitOk) return usage;
  auto c = MakeConverter(a.read);
  std::vector<Input> inputs;
  // ExpandInputs lists what it could find even when it returns false, so the loop runs either way.
  int status = ExpandInputs(a.paths, a.recursive, *c, a.read, inputs) ? kExitOk : kExitFailure;
  bool first = true;
  for (const Input& in : inputs) {
    MelodyRead read;
    // ReadMelody can succeed without finding a table entry for the source type. Such a file counts
    // as failed too, because the printing below dereferences read.format.
    if (!ReadMelody(*c, a.read, in.path, &read) || !read.format) {
      status = kExitFailure;
      continue;
    }
    const MelodySummary m = Summarise(c->stream(), c->state);
    const HeardFigures heard = MeasureWhole(*c, read.sourceType);
    if (a.json) {
      PrintJson(in.path, *read.format, *c, m, heard);
    } else {
      // The blank line goes between summaries. As first is cleared only after one is printed, a
      // failed first input leaves no blank line at the top.
      if (!first) std::printf("\n");
      PrintText(in.path, *read.format, *c, m, heard);
    }
    // Flushed after each file, so that when stdout is a pipe or a file, this result is out before
    // any message about a later input goes to stderr.
    std::fflush(stdout);
    first = false;
  }
  return status;
}

}  // namespace

void AddInfoCommand(Command& cmd, bool withFlags) {
  // Shared with the run action, which keeps the parsed values alive after this function returns.
  auto args = std::make_shared<InfoArgs>();
  cmd.AddOperands("IN", args->paths, "melody files and folders (- for standard input, with --from)");
  cmd.OnRun([args] { return RunInfo(*args); });
  if (!withFlags) return;
  cmd.AddFlag("-r,--recursive", args->recursive, "walk the subfolders of folders too");
  cmd.AddFlag("--json", args->json,
              "one JSON object a line per file: path, format, format_name, title, author, transfer_prohibited, "
              "tempo, tracks (low, high, notes, seconds), seconds (all of the one-line reading), whole_notes, "
              "whole_seconds (what play and render hear: the whole melody)");
  AddReadOptions(cmd, args->read);
}

}  // namespace tonbo::cli
