// tonbo convert: one input to one output, or a batch into a folder.

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "cli/commands.h"
#include "cli/options.h"
#include "formats/imelody_dialog.h"
#include "formats/imelody_writer.h"

namespace tonbo::cli {
namespace {

struct ConvertArgs {
  std::vector<std::string> paths;
  std::string to;
  std::string outDir;
  bool viaEditor = false;
  ReadOptions read;
  ExportOptions exp;
};

// The output format: --to, else the extension of OUT.
const FormatInfo* OutputFormat(const ConvertArgs& a, const std::string& out) {
  if (!a.to.empty()) return FormatForOutputName(a.to);
  const std::string ext = ExtensionOf(out);
  return ext.empty() ? nullptr : FormatForOutputName(ext.substr(1));
}

// The extension a batch writes: the --to name's own, else the format's.
std::string BatchExtension(const FormatInfo& f, const std::string& to) {
  if (!f.mailText && !to.empty()) return "." + to;
  return std::string(f.WriteExtension());
}

bool WriteBytesToStdout(std::span<const uint8_t> bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// Converts one file; messages go to stderr. Returns an exit status.
int ConvertOne(const ConvertArgs& a, const FormatInfo& format, const std::string& in, const std::string& out) {
  auto c = MakeConverter(a.read);
  const bool toStdout = out == "-";
  const std::optional<std::string> path = toStdout ? std::nullopt : std::optional<std::string>(out);
  int sourceType = 0;
  ConvertResult r;
  if (a.read.player) {
    c->state.SilentTrack = 1;
    if (!ReadMelody(*c, in, &sourceType)) return kExitFailure;
    r = c->ConvertForPlayer(in, path, sourceType, kTargetMidi);
  } else if (a.viaEditor) {
    // Open into the editor's part, then export the part as the editor does:
    // the state prepared from the part, the title kept from the opening.
    auto part = std::make_unique<EditorPart>();
    c->AttachEditorPart(part.get());
    if (!ReadMelody(*c, in, &sourceType)) return kExitFailure;
    c->WriteOutput(std::nullopt, kTargetEditorPart);
    PrepareExportState(c->state, *part);
    PrepareExport(*c, format, a.exp);
    r = c->ConvertMelody(in, path, kSourceEditorPart, format.targetKind);
  } else {
    if (!ReadMelody(*c, in, &sourceType)) return kExitFailure;
    PrepareExport(*c, format, a.exp);
    r = c->WriteOutput(path, format.targetKind);
  }
  if (!r) {
    Complain(r.error);
    return kExitFailure;
  }
  if (toStdout && !WriteBytesToStdout(c->output())) {
    Complain("cannot write to standard output");
    return kExitFailure;
  }
  return kExitOk;
}

std::string OutputPathIn(const std::string& dir, const std::string& in, const std::string& ext) {
  std::string name = in.substr(in.find_last_of('/') + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return (dir.empty() || dir.back() == '/' ? dir : dir + "/") + name + ext;
}

// A batch: every input into the folder, in parallel, one converter per worker.
int ConvertBatch(const ConvertArgs& a, const FormatInfo& format) {
  const std::string ext = BatchExtension(format, a.to);
  const std::size_t n = a.paths.size();
  const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), unsigned(n)));
  const bool progress = isatty(STDERR_FILENO) != 0;
  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<int> status{kExitOk};
  std::mutex printing;
  auto work = [&] {
    for (std::size_t i; (i = next++) < n;) {
      const int s = ConvertOne(a, format, a.paths[i], OutputPathIn(a.outDir, a.paths[i], ext));
      if (s != kExitOk) status = s;
      const std::size_t k = ++done;
      if (progress) {
        std::lock_guard lock(printing);
        std::fprintf(stderr, "\r%zu/%zu converted", k, n);
        if (k == n) std::fputc('\n', stderr);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return status;
}

int RunConvert(const ConvertArgs& a) {
  const bool batch = !a.outDir.empty();
  if (!batch && a.paths.size() != 2) {
    Complain("convert needs IN and OUT, or inputs with -o DIR");
    return kExitUsage;
  }
  if (batch && a.to.empty() && !a.read.player) {
    Complain("a batch into a folder needs --to FORMAT");
    return kExitUsage;
  }
  const std::string out = batch ? std::string() : a.paths[1];
  const FormatInfo* format = a.read.player ? FormatForOutputName("mid") : OutputFormat(a, out);
  if (!format || !format->Writes()) {
    Complain("unknown output format" + (a.to.empty() ? " for " + out : ": " + a.to) + " (see tonbo formats)");
    return kExitUsage;
  }
  const FormatInfo* named = batch ? nullptr : OutputFormat(a, out);
  if (a.read.player && ((!a.to.empty() && a.to != "mid") || (!batch && out != "-" && named != format))) {
    Complain("--player writes only MIDI");
    return kExitUsage;
  }
  if (!batch && out == "-" && a.to.empty()) {
    Complain("writing to standard output needs --to FORMAT");
    return kExitUsage;
  }
  if (a.viaEditor && a.read.player) {
    Complain("--via-editor and --player exclude each other");
    return kExitUsage;
  }
  // The file's tempo is one byte, and the dialog allows only these.
  if (format->writer == WriteMld && a.exp.tempo && (*a.exp.tempo < kMldTempoMin || *a.exp.tempo > kMldTempoMax)) {
    Complain("--tempo for i-melody must be " + std::to_string(kMldTempoMin) + ".." + std::to_string(kMldTempoMax));
    return kExitUsage;
  }
  if (batch) return ConvertBatch(a, *format);
  return ConvertOne(a, *format, a.paths[0], out);
}

}  // namespace

void AddConvertCommand(CLI::App& app, int& status) {
  auto args = std::make_shared<ConvertArgs>();
  CLI::App* cmd = app.add_subcommand("convert", "convert a melody into another format");
  cmd->add_option("paths", args->paths, "IN OUT, or several inputs with -o DIR")->required();
  cmd->add_option("--to", args->to, "output format (see tonbo formats); default: OUT's extension");
  cmd->add_option("-o,--output-dir", args->outDir, "convert every input into this folder");
  cmd->add_flag("--via-editor", args->viaEditor, "open into the editor's part and export it from there");
  AddReadOptions(*cmd, args->read);
  AddExportOptions(*cmd, args->exp);
  cmd->callback([args, &status] { status = RunConvert(*args); });
}

}  // namespace tonbo::cli
