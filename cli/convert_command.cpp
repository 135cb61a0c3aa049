// tonbo convert: one input to one output, or a batch into a folder.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <thread>

#include "cli/commands.h"
#include "cli/conversion_report.h"
#include "cli/inputs.h"
#include "cli/options.h"
#include "cli/signal_cleanup.h"
#include "cli/whole_reading.h"
#include "core/command_line.h"
#include "core/file_io.h"

namespace tonbo::cli {
namespace {

struct ConvertArgs {
  std::vector<std::string> paths;
  std::string to;
  std::string outDir;
  bool viaEditor = false;
  bool recursive = false;
  bool keepExtension = false;
  bool noClobber = false;
  bool skipSame = false;
  bool quiet = false;
  bool strict = false;
  bool force = false;
  ReadOptions read;
  ExportOptions exp;
};

enum class Outcome { Converted, Kept, Failed };

// What converts one file after another on one thread. It keeps its
// converters, and so their buffers, from file to file: new ones for every
// file, their 128 KiB buffers mapped and zeroed, cost a tenth of a batch.
class Worker {
 public:
  explicit Worker(const ReadOptions& o) : c_(MakeConverter(o)), state_(c_->state), settings_(c_->settings) {}
  // The converter as MakeConverter gives it.
  Converter& Fresh() {
    c_->state = state_;
    c_->settings = settings_;
    c_->ReloadInput = true;
    return *c_;
  }
  // Reads back what was written.
  Converter& back() { return back_; }

 private:
  std::unique_ptr<Converter> c_;
  const ConversionState state_;
  const ExportSettings settings_;
  Converter back_{Program::Editor};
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

// The folder part of a path, without its last slash ("" for a bare name).
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Whether a flag that shapes only the line reading is given, said as
// refused for `in`, whose whole reading is written.
bool RefusesLineOnlyFlag(const ConvertArgs& a, const std::string& in) {
  const std::string flag = LineOnlyFlag(a.read, a.exp);
  if (flag.empty()) return false;
  Complain(Shown(in) + ": " + LineOnlyRefusal(flag));
  return true;
}

// The melody read and converted into the target's bytes (c->output()), and
// in `lost` (unless null) what the line reading could not take of it for
// the target.
bool Convert(const ConvertArgs& a, const FormatInfo& format, Converter& c, const std::string& in,
             std::vector<std::string>* lost) {
  MelodyRead read;
  if (a.read.player) {
    c.state.SilentTrack = 1;
    if (!ReadMelody(c, a.read, in, &read)) return false;  // the player's conversion writes MIDI as it reads
    if (c.WroteWholeReading() && RefusesLineOnlyFlag(a, in)) return false;
    // What the line reading could not take, where it is what the player's
    // MIDI file is made from: not a MIDI file (passed through) nor a whole
    // reading.
    if (lost && read.format && read.format->targetKind != kTargetMidi && !c.WroteWholeReading())
      *lost = DescribeReading(c, *read.format, format);
    return true;
  }
  ConvertResult r;
  if (a.viaEditor) {
    // Open into the editor's part, then export the part as the editor does:
    // the state prepared from the part, the title kept from the opening.
    auto part = std::make_unique<EditorPart>();
    c.AttachEditorPart(part.get());
    if (!ReadMelody(c, a.read, in, &read)) {
      c.AttachEditorPart(nullptr);
      return false;
    }
    if (lost && read.format) *lost = DescribeReading(c, *read.format, format);
    c.WriteOutput(std::nullopt, kTargetEditorPart);
    PrepareExportState(c.state, *part);
    PrepareExport(c, format, a.exp);
    r = c.ConvertMelody(in, std::nullopt, kSourceEditorPart, format.targetKind);
    c.AttachEditorPart(nullptr);
  } else {
    if (!ReadMelody(c, a.read, in, &read)) return false;
    if (c.TakesWholeReading(read.sourceType, format.targetKind)) {
      if (RefusesLineOnlyFlag(a, in)) return false;
      r = c.WriteWholeMidi(std::nullopt, read.sourceType);
    } else {
      if (lost && read.format) *lost = DescribeReading(c, *read.format, format);
      PrepareExport(c, format, a.exp);
      r = c.WriteOutput(std::nullopt, format.targetKind);
    }
  }
  if (!r) Complain(ConversionFailure(r));
  return bool(r);
}

IoResult WriteOut(const std::string& out, std::span<const uint8_t> bytes, const WriteOptions& options) {
  if (out != "-") return WriteWholeFile(out, bytes, options);
  OutputFile file;
  file.OpenStandardOutput();
  if (IoResult r = file.Write(bytes); !r) return r;
  return file.Commit();
}

// Whether the regular file `path` holds just these bytes.
bool HoldsAlready(const std::string& path, std::span<const uint8_t> bytes) {
  const ReadResult old = ReadFile(path, {.regularFilesOnly = true});
  return old.status && std::equal(old.bytes.begin(), old.bytes.end(), bytes.begin(), bytes.end());
}

// Converts one file; messages go to stderr.
Outcome ConvertOne(const ConvertArgs& a, const FormatInfo& format, const std::string& in, const std::string& out,
                   Worker& worker) {
  if (a.noClobber && out != "-" && Exists(out)) {
    Note("kept " + ShownOutput(out) + ": it exists (--no-clobber)");
    return Outcome::Kept;
  }
  Converter& c = worker.Fresh();
  // What the conversion lost is only worth finding (the read looked at
  // again, what was written read back) when someone hears of it.
  const bool heard = !a.quiet || a.strict;
  std::vector<std::string> changes;
  if (!Convert(a, format, c, in, heard ? &changes : nullptr)) return Outcome::Failed;
  if (heard) {
    const auto written = c.WroteWholeReading() ? DescribeWholeReading(c.whole())
                                               : DescribeChanges(c, format, c.output(), {a.read, a.exp}, worker.back());
    changes.insert(changes.end(), written.begin(), written.end());
  }
  for (const std::string& line : changes) Warn(ShownOutput(out) + ": " + line);
  if (a.strict && !changes.empty()) {
    Complain(ShownOutput(out) + ": not written (--strict)");
    return Outcome::Failed;
  }
  if (a.skipSame && out != "-" && HoldsAlready(out, c.output())) {
    Note("kept " + ShownOutput(out) + ": it is already the same (--skip-same)");
    return Outcome::Kept;
  }
  if (IoResult r = WriteOut(out, c.output(), {.keepExisting = a.noClobber, .replaceProtected = a.force}); !r) {
    if (a.noClobber && r.code == EEXIST) {
      Note("kept " + ShownOutput(out) + ": it exists (--no-clobber)");
      return Outcome::Kept;
    }
    Complain(WriteFailure(out, r));
    return Outcome::Failed;
  }
  return Outcome::Converted;
}

struct Job {
  std::string in, out;
};

// The output of `in` in the batch's folder: its relative path there, its
// extension replaced (or kept, with --keep-extension) by the target's.
std::string OutputPath(const ConvertArgs& a, const Input& in, const std::string& ext) {
  std::string name = in.relative;
  const std::size_t base = name.find_last_of('/') + 1;  // 0 without a slash
  const std::size_t dot = name.find_last_of('.');
  if (!a.keepExtension && dot != std::string::npos && dot > base) name.resize(dot);
  std::string folder = a.outDir;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return (folder == "/" ? folder : folder + "/") + name + ext;
}

using FileId = std::pair<dev_t, ino_t>;

// Every output that would be written over an input, said.
bool WritesOverAnInput(const std::vector<Job>& jobs) {
  std::vector<std::pair<FileId, const Job*>> existing;
  for (const Job& j : jobs)
    if (struct stat st{}; ::stat(j.out.c_str(), &st) == 0) existing.push_back({{st.st_dev, st.st_ino}, &j});
  // Into a new or empty folder, the inputs need no look.
  if (existing.empty()) return false;
  std::map<FileId, const Job*> inputs;
  for (const Job& j : jobs)
    if (struct stat st{}; ::stat(j.in.c_str(), &st) == 0) inputs[{st.st_dev, st.st_ino}] = &j;
  bool over = false;
  for (const auto& [id, j] : existing) {
    if (const auto it = inputs.find(id); it != inputs.end()) {
      UsageError("convert", Shown(it->second->in) + " would be written over by the conversion of " + Shown(j->in));
      over = true;
    }
  }
  return over;
}

// Every pair of inputs that would be written to one output, and every
// output that would be written over an input: a batch with any of them
// must not start.
bool Collide(const std::vector<Job>& jobs) {
  std::map<std::string, std::vector<const Job*>> byOutput;
  for (const Job& j : jobs) byOutput[j.out].push_back(&j);
  bool collide = false;
  for (const auto& [out, same] : byOutput) {
    if (same.size() < 2) continue;
    std::vector<std::string> names;
    std::set<std::string> extensions;
    for (const Job* j : same) {
      names.push_back(Shown(j->in));
      extensions.insert(ExtensionOf(j->in));
    }
    UsageError("convert", JoinedWithAnd(names) + (same.size() == 2 ? " would both" : " would all") + " be written to " +
                              Shown(out) +
                              (extensions.size() == same.size() ? " (--keep-extension keeps them apart)" : ""));
    collide = true;
  }
  return WritesOverAnInput(jobs) || collide;
}

// Makes `folder` and the folders above it that are missing: 0, or the errno.
int MakeFolder(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const std::size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0)
    if (const int err = MakeFolder(folder.substr(0, slash)); err != 0) return err;
  if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return 0;
  return errno;
}

bool MakeFolders(const std::vector<Job>& jobs) {
  std::set<std::string> folders;
  for (const Job& j : jobs) folders.insert(std::max<std::string>(FolderPart(j.out), "/"));
  for (const std::string& folder : folders) {
    if (const int err = MakeFolder(folder); err != 0) {
      Complain("cannot make the folder " + Shown(folder) + ": " + std::strerror(err));
      return false;
    }
  }
  return true;
}

std::string Counted(std::size_t converted, std::size_t kept, std::size_t failed) {
  std::string s = std::to_string(converted) + " converted";
  if (kept) s += ", " + std::to_string(kept) + " kept";
  if (failed) s += ", " + std::to_string(failed) + " failed";
  return s;
}

// Creating files in one folder takes the folder's lock: past two writers
// into a folder of new files, more only waited for it (10 000 small files,
// 2 to 8 CPUs, ext4: the same wall time, up to half as much CPU again).
// Replacing files waits on the disk as well (the old file's blocks are
// freed, and on a file system mounted with discard, discarded, as its
// last descriptor closes), which more writers share, up to four.
constexpr unsigned kWritersCreating = 2;
constexpr unsigned kWritersReplacing = 4;

// The jobs of one output folder, jobs[begin, end), taken in turn by at most
// `writers` workers at once.
struct Folder {
  std::size_t begin = 0, end = 0;
  unsigned writers = kWritersCreating;
  std::atomic<std::size_t> next{0};
  std::atomic<unsigned> active{0};
  Folder(std::size_t b, std::size_t e, unsigned w) : begin(b), end(e), writers(w), next(b) {}
};

// Sorts the jobs by output folder and gives each folder its writers: more
// where its outputs exist already (a few of them looked at).
std::deque<Folder> ByOutputFolder(std::vector<Job>& jobs) {
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) keys.emplace_back(FolderPart(jobs[i].out), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Job> sorted;
  sorted.reserve(jobs.size());
  for (const auto& k : keys) sorted.push_back(std::move(jobs[k.second]));
  jobs = std::move(sorted);
  std::deque<Folder> folders;
  for (std::size_t begin = 0, end = 0; begin < jobs.size(); begin = end) {
    while (end < jobs.size() && keys[end].first == keys[begin].first) ++end;
    constexpr std::size_t kLooks = 8;
    const std::size_t step = std::max<std::size_t>(1, (end - begin) / kLooks);
    std::size_t looked = 0, existing = 0;
    for (std::size_t i = begin; i < end; i += step, ++looked) existing += Exists(jobs[i].out);
    folders.emplace_back(begin, end, 2 * existing > looked ? kWritersReplacing : kWritersCreating);
  }
  return folders;
}

// A folder with jobs left and room for one more writer, looked for from
// `first` on; null when there is none (the worker's part is done).
Folder* JoinFolder(std::deque<Folder>& folders, std::size_t first) {
  for (std::size_t k = 0; k < folders.size(); ++k) {
    Folder& f = folders[(first + k) % folders.size()];
    if (f.next.load() >= f.end) continue;
    unsigned active = f.active.load();
    while (active < f.writers)
      if (f.active.compare_exchange_weak(active, active + 1)) return &f;
  }
  return nullptr;
}

// A batch: every input into the folder, in parallel, one converter per file.
int ConvertBatch(const ConvertArgs& a, const FormatInfo& format) {
  if (std::count(a.paths.begin(), a.paths.end(), "-") > 0)
    return UsageError("convert", "standard input (-) cannot be converted into a folder");
  std::vector<Input> inputs;
  const auto walker = MakeConverter(a.read);
  bool listed = ExpandInputs(a.paths, a.recursive, *walker, a.read, inputs);
  const std::string ext = BatchExtension(format, a.to);
  std::vector<Job> jobs;
  for (const Input& in : inputs) jobs.push_back({in.path, OutputPath(a, in, ext)});
  if (Collide(jobs)) return kExitUsage;
  if (!MakeFolders(jobs)) return kExitFailure;

  const std::size_t n = jobs.size();
  std::deque<Folder> folders = ByOutputFolder(jobs);
  unsigned wanted = 0;
  for (const Folder& f : folders) wanted += unsigned(std::min<std::size_t>(f.writers, f.end - f.begin));
  // Replacing writers mostly wait on the disk: they run four at a time
  // even on fewer CPUs.
  const bool replacing = std::any_of(folders.begin(), folders.end(),
                                     [](const Folder& f) { return f.writers == kWritersReplacing; });
  const unsigned cpus = replacing ? std::max(UsableCpus(), kWritersReplacing) : UsableCpus();
  const unsigned workers = std::max(1u, std::min(cpus, wanted));
  std::atomic<std::size_t> done{0}, kept{0}, failed{0};
  auto work = [&](std::size_t first) {
    Worker worker(a.read);
    for (Folder* f; (f = JoinFolder(folders, first));) {
      for (std::size_t i; (i = f->next++) < f->end;) {
        const Outcome o = ConvertOne(a, format, jobs[i].in, jobs[i].out, worker);
        if (o == Outcome::Kept) ++kept;
        if (o == Outcome::Failed) ++failed;
        const std::size_t count = ++done;
        if (ProgressShown()) ShowProgress(std::to_string(count) + "/" + std::to_string(n) + " converted");
      }
      --f->active;
    }
  };
  std::vector<std::thread> pool;
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work, folders.size() * w / workers);
  work(0);
  for (auto& t : pool) t.join();
  EndProgress();
  if (n > 1 || kept > 0 || failed > 0) Note(Counted(n - kept - failed, kept, failed));
  return failed > 0 || !listed ? kExitFailure : kExitOk;
}

// The checks of a command line that need no file read.
int CheckUsage(const ConvertArgs& a, const FormatInfo*& format) {
  const bool batch = !a.outDir.empty();
  if (!batch && a.paths.size() != 2) return UsageError("convert", "needs IN and OUT, or inputs with -o DIR");
  if (batch && a.to.empty() && !a.read.player) return UsageError("convert", "a batch into a folder needs --to FORMAT");
  if (a.viaEditor && a.read.player) return UsageError("convert", "--via-editor and --player exclude each other");
  const std::string out = batch ? std::string() : a.paths[1];
  if (!batch && out == "-" && a.to.empty())
    return UsageError("convert", "writing to standard output needs --to FORMAT");
  if (!batch && out != "-" && KindOfPath(out) == PathKind::Folder)
    return UsageError("convert", Shown(out) + " is a folder: convert into a folder with -o DIR");
  format = a.read.player ? FormatForOutputName("mid") : OutputFormat(a, out);
  if (!format || !format->Writes())
    return UsageError("convert", "unknown output format" + (a.to.empty() ? " for " + Shown(out) : ": " + Shown(a.to)) +
                                     " (see tonbo formats)");
  if (!batch && out == "-" && format->targetKind == kTargetMidi && !a.force && ::isatty(STDOUT_FILENO))
    return UsageError("convert", "a MIDI file is not written to a terminal (--force writes it all the same)");
  const FormatInfo* named = batch ? nullptr : OutputFormat(a, out);
  if (a.read.player && ((!a.to.empty() && a.to != "mid") || (!batch && out != "-" && named != format)))
    return UsageError("convert", "--player writes only MIDI");
  if (a.exp.instrument && format->key == "pmd" && (*a.exp.instrument < 1 || *a.exp.instrument > 10))
    return UsageError("convert",
                      "--instrument " + std::to_string(*a.exp.instrument) + " is out of range 1..10 for Pana-melody");
  // 0 is the writer's default; any other tempo outside the format's range is refused.
  if (a.exp.tempo && *a.exp.tempo != 0 && format->LimitsTempo() &&
      (*a.exp.tempo < format->tempoMin || *a.exp.tempo > format->tempoMax))
    return UsageError("convert", "--tempo " + std::to_string(*a.exp.tempo) + " is out of range " +
                                     std::to_string(format->tempoMin) + ".." + std::to_string(format->tempoMax) +
                                     " for " + std::string(PlainName(*format)));
  if (const std::string flag = LineOnlyFlag(a.read, a.exp);
      !batch && !a.viaEditor && !flag.empty() && NamedInputTakesWholeReading(a.read, a.paths[0], *format))
    return UsageError("convert", LineOnlyRefusal(flag));
  if (!batch && a.paths[0] != "-" && IsSameFile(a.paths[0], out))
    return UsageError("convert", Shown(a.paths[0]) + " and " + Shown(out) + " are the same file");
  return CheckInputNames("convert", a.read, batch ? a.paths : std::vector<std::string>{a.paths[0]});
}

int RunConvert(const ConvertArgs& a) {
  if (a.quiet) SilenceWarnings();
  const FormatInfo* format = nullptr;
  if (int usage = CheckUsage(a, format); usage != kExitOk) return usage;
  // Before any thread starts: a signal then leaves nothing half written.
  if (!a.outDir.empty()) {
    RemoveUnfinishedFilesOnSignals();
    return EndAfterSignals(ConvertBatch(a, *format));
  }
  FinishNamedFilesBeforeSignals();
  Worker worker(a.read);
  return ConvertOne(a, *format, a.paths[0], a.paths[1], worker) == Outcome::Failed ? kExitFailure : kExitOk;
}

}  // namespace

int RunPlainConvert(const std::string& in, const std::string& out) {
  ConvertArgs args;
  args.paths = {in, out};
  return RunConvert(args);
}

void AddConvertCommand(Command& cmd, bool withFlags) {
  auto args = std::make_shared<ConvertArgs>();
  cmd.AddOperands("paths", args->paths,
                  "IN OUT, or inputs (files and folders) with -o DIR; - is standard input "
                  "(with --from) or output (with --to)");
  cmd.OnRun([args] { return RunConvert(*args); });
  if (!withFlags) return;
  cmd.AddOption("--to", args->to, "output format (see tonbo formats); default: OUT's extension").TypeName("FMT");
  cmd.AddOption("-o,--output-dir", args->outDir, "convert every input into this folder (made when missing)")
      .TypeName("DIR");
  cmd.AddFlag("-r,--recursive", args->recursive, "walk the subfolders of folders among the inputs too");
  cmd.AddFlag("--keep-extension", args->keepExtension,
              "a batch keeps the input's extension in the name (demo.mml.mid), so that demo.mml and demo.als "
              "do not meet");
  cmd.AddFlag("-n,--no-clobber", args->noClobber, "keep outputs that exist");
  cmd.AddFlag("--skip-same", args->skipSame,
              "leave an output alone that already holds just the bytes the conversion gives (its time and links "
              "too)");
  cmd.AddFlag("-q,--quiet", args->quiet, "no warnings, no progress, no summary: errors only");
  cmd.AddFlag("--strict", args->strict, "what a warning would say is an error: the output is not written, exit 1");
  cmd.AddFlag("--via-editor", args->viaEditor, "open into the editor's part and export it from there");
  cmd.AddFlag("-f,--force", args->force, "replace write-protected outputs; write MIDI to a terminal");
  AddReadOptions(cmd, args->read);
  AddLineOption(cmd, args->read);
  AddExportOptions(cmd, args->exp);
  cmd.Footer(
      "Warnings (on stderr, one line per kind) say what the target could not hold: tracks dropped, notes cut, "
      "pitches clamped, the key shift and tempo the settings dialog chose, flags that do not apply.\n\n" +
      LineNote() + "\n\n" + PitchFlagsNote() +
      "\n\nAn existing OUT is replaced whole (a new file beside it renamed over it, keeping its mode and owner); a "
      "new OUT gets its name only once it is whole, so that a failed or interrupted conversion leaves nothing under "
      "it. A device or FIFO is written to. A symbolic link's target is replaced, but in a shared folder (sticky and "
      "writable by all, as /tmp is) only a link of the user's own or of the folder's owner is followed. A "
      "write-protected OUT is replaced only with --force.");
}

}  // namespace tonbo::cli
