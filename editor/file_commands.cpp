#include "editor/file_commands.h"

#include "core/path_parts.h"
#include "core/ui_text.h"
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/file_io.h"
#include "core/format_table.h"
#include "editor/commands.h"
#include "editor/editor_messages.h"

namespace tonbo::pikola {
namespace {

constexpr std::string_view kProgramName = "PIKOLA";

// The save dialog's filters for an export, when the format comes in kinds
// of file and the one chosen gives the extension (MOZIO's three, J-SKY's
// plain and transfer-prohibited files); none for the others.
std::vector<FileFilter> SaveKindFilters(int target) {
  std::vector<FileFilter> filters;
  for (const FormatInfo& f : Formats()) {
    if (f.targetKind != target || f.mailText) continue;
    for (std::size_t i = 0; i < f.saveKinds.size(); ++i)
      if (!f.saveKinds[i].empty())
        filters.push_back({UiText("FileDialog", f.saveKinds[i].data()), "*" + std::string(f.extensions[i])});
    if (f.savedAsKind) filters.push_back({UiText("Format", f.displayName.data()), PatternsOf(f)});
  }
  return filters;
}

// The file name without its extension, as the save dialog's box shows it.
std::string StemOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  return name.substr(0, name.find_last_of('.'));
}

std::string WorkingFolder() {
  char here[4096];
  return ::getcwd(here, sizeof here) ? std::string(here) + "/" : std::string();
}

// Whether something is there at `path`, as after a write that failed.
bool SomethingIsThere(const std::string& path) {
  const OutputTarget::Kind kind = InspectOutput(path).kind;
  return kind == OutputTarget::Kind::File || kind == OutputTarget::Kind::Device;
}

}  // namespace

int ExportKindOfCommand(int command) {
  switch (command) {
    case command::kSaveOverAsMml: return kSaveOverMml;
    case command::kSaveAsNewMml: return kTargetMml;
    case command::kExportMidi: return kTargetMidi;
    case command::kExportAls: return kTargetAls;
    case command::kExportCmd: return kTargetCmd;
    case command::kExportPmd: return kTargetPmd;
    case command::kExportMld: return kTargetMld;
    case command::kExportMozio: return kTargetMozio;
    case command::kExportJsky: return kTargetJsky;
    default: return kTargetNone;
  }
}

std::string MmlDocumentFor(const std::string& documentPath) {
  const std::string ext = ExtensionOf(documentPath);
  if (ext == ".mml") return documentPath;
  // Only the "c" goes, so that the name keeps the case it was given.
  if (ext == ".mmlc") return documentPath.substr(0, documentPath.size() - 1);
  return {};
}

std::string ExportExtension(int kind, const ExportSettings& settings) {
  const int target = kind == kSaveOverMml ? kTargetMml : kind;
  const FormatInfo* plain = FormatByTarget(target);
  if (!plain) return {};
  // A format that comes as mail text too is written as the settings say.
  const bool mail = plain->mailEncode && settings.MailBase64 != 0;
  for (const FormatInfo& f : Formats())
    if (f.targetKind == target && f.mailText == mail) return std::string(f.WriteExtension());
  return {};
}

std::string SuffixForFilter(const SaveRequest& request, int filterIndex) {
  if (filterIndex < 0 || filterIndex >= int(request.filters.size())) return request.defaultSuffix;
  const std::string& patterns = request.filters[std::size_t(filterIndex)].patterns;
  const std::string first = patterns.substr(0, patterns.find(';'));
  if (first.rfind("*.", 0) != 0 || first == "*.*") return request.defaultSuffix;
  return first.substr(2);
}

std::vector<FileFilter> EditorOpenFilters() {
  std::vector<FileFilter> filters{{UiText("FileDialog", "全てのﾒﾛﾃﾞｨｰﾌｧｲﾙ"), {}}};
  for (const FormatFilter& f : OpenDialogFilters(Program::Editor)) {
    filters[0].patterns += (filters.size() == 1 ? "" : ";") + f.patterns;
    filters.push_back({UiText("Format", f.description.data()), f.patterns});
  }
  return filters;
}

FileCommands::FileCommands(Converter& converter, EditorPart& part, EditorState& state, FileCommandPrompts& prompts)
    : converter_(converter), part_(part), state_(state), prompts_(prompts) {}

OpenRequest FileCommands::OpenDialogRequest() const {
  OpenRequest r;
  r.title = Filled(UiText("FileDialog", "%1 [ファイルを開く]"), {kProgramName});
  r.folder = FolderOf(state_.DocumentPath);
  if (r.folder.empty()) r.folder = rememberedOpenFolder_;
  if (r.folder.empty()) r.folder = WorkingFolder();
  r.fileName = FileNameOf(state_.DocumentPath);
  r.filters = EditorOpenFilters();
  return r;
}

bool FileCommands::ChooseFileToOpen() {
  // DocumentPath changes only when a file was chosen, so that a cancel
  // leaves the saves' default name as it was.
  const std::optional<std::string> chosen = prompts_.AskFileToOpen(OpenDialogRequest());
  if (!chosen) return false;
  state_.DocumentPath = *chosen;
  return true;
}

bool FileCommands::RunSettingsDialog(int kind) {
  const FormatInfo* f = FormatByTarget(kind);
  if (!f || !f->dialog) return true;  // MML and MIDI have no settings
  auto model = f->dialog(converter_.state, converter_.settings, rememberedNoteLimit_[std::size_t(kind)]);
  if (!prompts_.EditExportSettings(kind, *model)) return false;
  model->Ok(converter_.settings);
  return true;
}

std::string FileCommands::DefaultName(int kind) const {
  std::string name = StemOf(state_.DocumentPath);
  if (name.empty()) name = "noname";
  if (kind == kTargetPmd && converter_.settings.PmdFixedName != 0) name = "melody";
  return FolderOf(state_.DocumentPath) + name + ExportExtension(kind, converter_.settings);
}

SaveRequest FileCommands::SaveDialogRequest(int kind, const std::string& defaultName) const {
  const std::string ext = ExportExtension(kind, converter_.settings);
  SaveRequest r;
  r.title = Filled(UiText("FileDialog", "%1 [%2ファイルを作成]"), {kProgramName, ext});
  r.folder = SaveFolder();
  r.filters = SaveKindFilters(kind);
  // Where the kind of file chosen in the dialog gives the extension, the
  // name is proposed without one.
  r.fileName = r.filters.empty() ? FileNameOf(defaultName) : StemOf(defaultName);
  r.defaultSuffix = ext.empty() ? ext : ext.substr(1);
  if (r.filters.empty()) r.filters.push_back({UiText("FileDialog", "すべてのﾌｧｲﾙ"), "*.*"});
  return r;
}

FileCommands::Output FileCommands::ChooseOutput(int kind, const std::string& defaultName) {
  if (kind != kSaveOverMml) return AskForName(SaveDialogRequest(kind, defaultName));
  const std::string own = MmlDocumentFor(state_.DocumentPath);
  if (own.empty()) return AskForName(SaveDialogRequest(kind, defaultName));
  // An ".mmlc" document is saved as the ".mml" file of its name: another
  // file, which is replaced only when the person says so.
  if (!IsSameFile(own, state_.DocumentPath)) return {CheckOutput(own, true), own};
  if (state_.DocumentLeftOut.Any()) {
    switch (prompts_.AskSaveOver(messages::SaveOverQuestion(own, state_.DocumentLeftOut))) {
      case SaveOverAnswer::Save: break;
      case SaveOverAnswer::SaveAs: return AskForName(SaveDialogRequest(kind, defaultName));
      case SaveOverAnswer::Cancel: return {};
    }
  }
  return {CheckOutput(own, false), own};
}

std::string FileCommands::SaveFolder() const {
  // The last save's folder; before any save, the document's.
  std::string folder = !lastSaveFolder_.empty() ? lastSaveFolder_ : FolderOf(state_.DocumentPath);
  if (folder.empty()) folder = rememberedSaveFolder_;
  if (folder.empty()) folder = WorkingFolder();
  return folder;
}

FileCommands::Output FileCommands::AskForName(SaveRequest request) {
  for (;;) {
    const SaveAnswer answer = prompts_.AskSaveName(request);
    lastSaveFolder_ = answer.confirmed ? FolderOf(answer.path) : std::string();
    if (!answer.confirmed) return {};
    const Choice choice = CheckOutput(answer.path, true);
    if (choice != Choice::Declined) return {choice, answer.path};
    // Not to be replaced: the dialog again, at the name that was chosen.
    request.folder = FolderOf(answer.path);
    request.fileName = FileNameOf(answer.path);
  }
}

FileCommands::Choice FileCommands::CheckOutput(const std::string& path, bool ask) {
  const OutputTarget target = InspectOutput(path);
  IoResult refusal = target.refusal;
  if (refusal && target.kind == OutputTarget::Kind::Folder) refusal = IoResult::Of(IoProblem::IsFolder, EISDIR, path);
  // Written directly, a FIFO could hold the window until something reads it.
  if (refusal && target.kind == OutputTarget::Kind::Device) refusal = IoResult::Of(IoProblem::NotRegularFile, 0, path);
  if (!refusal) {
    prompts_.ShowError(messages::WriteFailure(path, refusal, SomethingIsThere(path)));
    return Choice::Refused;
  }
  if (target.kind != OutputTarget::Kind::File || !ask) return Choice::Write;
  const bool document = IsSameFile(target.path, state_.DocumentPath);
  const std::string text = messages::ReplaceQuestion(target.path, target.writeProtected,
                                                     document ? &state_.DocumentLeftOut : nullptr);
  return prompts_.AskReplace(text, !target.writeProtected) ? Choice::Write : Choice::Declined;
}

ExportResult FileCommands::Export(int kind) {
  const int target = kind == kSaveOverMml ? kTargetMml : kind;
  PrepareExportState(converter_.state, part_);
  // The settings dialogs open with the tempo the editor plays, which the
  // user may have changed since the file was read.
  converter_.state.Tempo = part_.EditorTempo;
  if (!RunSettingsDialog(target)) return {};
  const Output output = ChooseOutput(kind, DefaultName(kind));
  if (output.choice == Choice::Declined) return {};
  const std::string& path = output.path;
  if (output.choice == Choice::Refused) return {ExportOutcome::Failed, path, std::nullopt};

  const bool overDocument = IsSameFile(path, state_.DocumentPath);
  converter_.ConvertMelody({}, std::nullopt, kSourceEditorPart, target);
  const IoResult written = WriteWholeFile(path, converter_.output());
  if (!written) {
    prompts_.ShowError(messages::WriteFailure(path, written, SomethingIsThere(path)));
    return {ExportOutcome::Failed, path, std::nullopt};
  }
  // The file now holds the part and nothing more.
  if (overDocument) state_.DocumentLeftOut = {};
  ExportResult result{ExportOutcome::Written, path, std::nullopt};
  if (target == kTargetMml) {
    state_.DocumentPath = path;
    state_.DocumentLeftOut = {};
    result.title = WindowTitle(path);
  }
  return result;
}

ExportResult FileCommands::ExportSound() {
  AudioExportOptions options;
  if (!prompts_.AskSoundExport(options)) return {};
  const std::string ext = options.type == AudioFileType::Flac ? ".flac" : ".wav";
  std::string stem = StemOf(state_.DocumentPath);
  if (stem.empty()) stem = "noname";
  SaveRequest request;
  request.title = Filled(UiText("FileDialog", "%1 [%2ファイルを作成]"), {kProgramName, ext});
  request.folder = SaveFolder();
  request.fileName = stem + ext;
  request.defaultSuffix = ext.substr(1);
  request.filters.push_back({options.type == AudioFileType::Flac ? UiText("FileDialog", "FLACファイル(*.flac)")
                                                                 : UiText("FileDialog", "WAVファイル(*.wav)"),
                             "*" + ext});
  const Output output = AskForName(request);
  if (output.choice == Choice::Declined) return {};
  if (output.choice == Choice::Refused) return {ExportOutcome::Failed, output.path, std::nullopt};
  const IoResult written = ExportAudio(converter_, part_, output.path, options);
  if (!written) {
    prompts_.ShowError(messages::WriteFailure(output.path, written, SomethingIsThere(output.path)));
    return {ExportOutcome::Failed, output.path, std::nullopt};
  }
  return {ExportOutcome::Written, output.path, std::nullopt};
}

}  // namespace tonbo::pikola
