// Writes what the desktop knows of the format table: the shared MIME info
// tonbo.xml, with a type for the files of every melody format that can be
// told by name or content, and the desktop entries of pikola and rinka with
// the types each program opens.
//
//   make_desktop_files TEMPLATE_FOLDER OUTPUT_FOLDER
//
// TEMPLATE_FOLDER/pikola.desktop.in and rinka.desktop.in become
// OUTPUT_FOLDER/pikola.desktop and rinka.desktop, their @MIME_TYPES@
// replaced. A type of a format is described below, or is one of the
// system's own (audio/midi), which then only gets the globs it lacks. A
// format with a mark and no type, a type without a description, or a type
// that neither a glob nor its magic can find stops the build.
//
// A double-click opens a melody of our own types in the editor and a MIDI
// file in the player: the editor's entry lists only the types described
// here, the player's every type it plays. Where both list a type, the
// desktop's own order (update-desktop-database sorts a type's programs by
// name) makes pikola the default; a package may not set the desktop's
// defaults itself.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/format_table.h"

namespace {

struct MimeDescription {
  std::string_view type;
  std::string_view english;
  std::string_view japanese;
  std::string_view subClassOf;  // "" or "text/plain"
  std::string_view magic;       // the <magic> element, "" where the format has no mark
};

// Magic only where every file of the format holds a mark at a known place.
// An i-melody file starts "melo", a MOZIO file "<MEL", a WAM file
// "AsMeloDataFile"; an ALS file starts with 0xE1 and the title byte 0xF0.
// A J-SKY file has its mark after a title of up to 24 bytes, given priority
// 80 so that the content decides between the several types of .smd.
// A chara-melody text has its header "]]" or "*6*6" first or after the
// title line, then the tempo digit and the first note's length digit, note
// digit 0..7 and octave digit (the masks take 0x30..0x3F for a digit and
// 0x30..0x37 for the note). A Pana-melody file starts "ML", two length
// bytes and part number 0; after the part's length comes the tempo code
// 0..9 in the high half of the byte at 6, and the byte at 7 is below 0x80
// (a note's note and octave halves, or the next part or block).
constexpr MimeDescription kDescribed[] = {
    {"audio/x-i-melody", "i-melody ring melody", "iメロディ着信メロディ", "",
     R"(<magic><match type="string" value="melo" offset="0"/></magic>)"},
    {"audio/x-mozio-melody", "MOZIO/dot-i ring melody", "MOZIO/dot-i着信メロディ", "",
     R"(<magic><match type="string" value="&lt;MEL" offset="0"/></magic>)"},
    {"audio/x-j-sky-melody", "J-SKY ring melody", "J-SKY着信メロディ", "",
     R"(<magic priority="80"><match type="string" value="\x1b$D" offset="0:24"/></magic>)"},
    {"audio/x-als-melody", "ALS ring melody", "ALS着信メロディ", "",
     R"(<magic><match type="big16" value="0xe1f0" offset="0"/></magic>)"},
    {"audio/x-chara-melody", "chara-melody ring melody", "きゃらメロディー着信メロディ", "text/plain",
     R"(<magic>)"
     R"(<match type="string" value="]]0000" mask="0xfffff0f0f8f0" offset="0"/>)"
     R"(<match type="string" value="*6*60000" mask="0xfffffffff0f0f8f0" offset="0"/>)"
     R"(<match type="string" value="\n]]0000" mask="0xfffffff0f0f8f0" offset="0:256"/>)"
     R"(<match type="string" value="\n*6*60000" mask="0xfffffffffff0f0f8f0" offset="0:256"/>)"
     R"(</magic>)"},
    {"audio/x-pana-melody", "Pana-melody ring melody", "パナメロディー着信メロディ", "",
     R"(<magic><match type="string" value="ML" offset="0"><match type="byte" value="0" offset="4">)"
     R"(<match type="big16" value="0x0000" mask="0x8080" offset="6"/>)"
     R"(<match type="big16" value="0x8000" mask="0xe080" offset="6"/>)"
     R"(</match></match></magic>)"},
    {"audio/x-wam-melody", "WAM ring melody", "WAM着信メロディ", "",
     R"(<magic><match type="string" value="AsMeloDataFile" offset="0"/></magic>)"},
    {"audio/x-mml-melody", "MML melody", "MMLメロディ", "text/plain", ""},
};

// Types the system's shared MIME info defines: described there already.
constexpr std::string_view kSystemTypes[] = {"audio/midi"};

// Extensions that a type of Debian's shared MIME info has a glob for (.mml
// MathML, .smd a ROM image and StarOffice mail, .pmd PageMaker, .sml SMIL,
// .mid MIDI itself). Our type takes such an extension only when it has
// magic: seeing two types for a file's name, the desktop reads the file and
// its content decides. Without magic (MML) the extension stays the
// system's.
constexpr std::string_view kSystemExtensions[] = {".mml", ".smd", ".pmd", ".sml", ".mid"};

// Extensions too common to name a type by (.dat, .cmd, .txt): their files
// are known by their content alone, where the format has a mark.
constexpr std::string_view kContentOnly[] = {".dat", ".cmd", ".txt"};

// The magic of a system type for the files that the globs added here name.
constexpr std::pair<std::string_view, std::string_view> kSystemTypeMagic[] = {
    {"audio/midi",
     R"(<magic><match type="string" value="RIFF" offset="0"><match type="string" value="RMID" offset="8"/></match></magic>)"},
};

template <class Range, class T>
bool Contains(const Range& range, const T& value) {
  return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

const MimeDescription* Describe(std::string_view type) {
  for (const auto& d : kDescribed)
    if (d.type == type) return &d;
  return nullptr;
}

// The MIME types in table order, each once, of the formats `opens` selects.
template <class Pred>
std::vector<std::string_view> TypesOf(Pred opens) {
  std::vector<std::string_view> types;
  for (const auto& f : tonbo::Formats())
    if (f.Reads() && !f.mimeType.empty() && opens(f) && !Contains(types, f.mimeType)) types.push_back(f.mimeType);
  return types;
}

std::string_view MagicOf(std::string_view type) {
  if (const MimeDescription* d = Describe(type)) return d->magic;
  for (const auto& [t, m] : kSystemTypeMagic)
    if (t == type) return m;
  return "";
}

std::vector<std::string_view> GlobsOf(std::string_view type) {
  const bool system = Contains(kSystemTypes, type);
  std::vector<std::string_view> globs;
  for (const auto& f : tonbo::Formats())
    if (f.Reads() && f.mimeType == type)
      for (std::string_view e : f.extensions) {
        if (e.empty() || Contains(kContentOnly, e) || Contains(globs, e)) continue;
        if (Contains(kSystemExtensions, e) && (system || MagicOf(type).empty())) continue;
        globs.push_back(e);
      }
  return globs;
}

std::string MimeInfo() {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- Written by make_desktop_files from the format table. -->\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (std::string_view type : TypesOf([](const tonbo::FormatInfo&) { return true; })) {
    const MimeDescription* d = Describe(type);
    const std::string_view magic = MagicOf(type);
    const std::vector<std::string_view> globs = GlobsOf(type);
    if (!d && globs.empty()) continue;  // a system type that lacks nothing
    xml << "  <mime-type type=\"" << type << "\">\n";
    if (d) {
      xml << "    <comment>" << d->english << "</comment>\n";
      xml << "    <comment xml:lang=\"ja\">" << d->japanese << "</comment>\n";
      if (!d->subClassOf.empty()) xml << "    <sub-class-of type=\"" << d->subClassOf << "\"/>\n";
      xml << "    <icon name=\"tonbo-melody\"/>\n";
      xml << "    <generic-icon name=\"audio-x-generic\"/>\n";
    }
    if (!magic.empty()) xml << "    " << magic << "\n";
    for (std::string_view g : globs) xml << "    <glob pattern=\"*" << g << "\"/>\n";
    xml << "  </mime-type>\n";
  }
  xml << "</mime-info>\n";
  return xml.str();
}

std::string Joined(const std::vector<std::string_view>& types) {
  std::string s;
  for (std::string_view t : types) (s += t) += ';';
  return s;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "make_desktop_files: cannot write " << path << "\n";
  return false;
}

bool WriteDesktopEntry(const std::string& in, const std::string& out, const std::vector<std::string_view>& types) {
  std::ifstream file(in, std::ios::binary);
  if (!file) {
    std::cerr << "make_desktop_files: cannot read " << in << "\n";
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string_view mark = "@MIME_TYPES@";
  const auto at = text.find(mark);
  if (at == std::string::npos) {
    std::cerr << "make_desktop_files: " << in << " has no " << mark << "\n";
    return false;
  }
  text.replace(at, mark.size(), Joined(types));
  return WriteFile(out, text);
}

// Every format read whose files hold a mark names a type, every type is
// described or the system's, and every description is used and finds files
// by a glob or by its magic.
bool TableIsDescribed() {
  bool ok = true;
  for (const auto& f : tonbo::Formats()) {
    if (!f.Reads()) continue;
    if (f.mimeType.empty()) {
      if (!f.marks[0].empty()) {
        std::cerr << "make_desktop_files: format " << f.key << " has a mark but no MIME type in the format table\n";
        ok = false;
      }
    } else if (!Describe(f.mimeType) && !Contains(kSystemTypes, f.mimeType)) {
      std::cerr << "make_desktop_files: MIME type " << f.mimeType << " of format " << f.key << " is not described\n";
      ok = false;
    }
  }
  const auto all = TypesOf([](const tonbo::FormatInfo&) { return true; });
  for (const auto& d : kDescribed) {
    if (!Contains(all, d.type)) {
      std::cerr << "make_desktop_files: MIME type " << d.type << " is no format's\n";
      ok = false;
    } else if (d.magic.empty() && GlobsOf(d.type).empty()) {
      std::cerr << "make_desktop_files: nothing finds the files of MIME type " << d.type << "\n";
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_desktop_files TEMPLATE_FOLDER OUTPUT_FOLDER\n";
    return 2;
  }
  if (!TableIsDescribed()) return 1;
  const std::string in = argv[1], out = argv[2];
  const auto editorTypes = TypesOf(
      [](const tonbo::FormatInfo& f) { return f.editorSourceType != 0 && !Contains(kSystemTypes, f.mimeType); });
  const auto playerTypes = TypesOf([](const tonbo::FormatInfo& f) { return f.playerSourceType != 0; });
  const bool ok = WriteFile(out + "/tonbo.xml", MimeInfo()) &&
                  WriteDesktopEntry(in + "/pikola.desktop.in", out + "/pikola.desktop", editorTypes) &&
                  WriteDesktopEntry(in + "/rinka.desktop.in", out + "/rinka.desktop", playerTypes);
  return ok ? 0 : 1;
}
