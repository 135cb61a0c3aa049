/*
 * Sorts a program's arguments into paths to take and arguments to pass over, and answers requests
 * for help or the version. PathArguments strips the program's name and the first "--", and its
 * list suits PathsFromArguments, which puts each entry to the caller's judge.
 * AnswerInformationRequest scans argv on its own and stops at the same "--". Nothing is kept
 * between calls.
 */
#include "core/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "core/text_encoding.h"

namespace tonbo {

PathKind KindOfPath(const std::string& path) {
  struct stat st {};
  if (path.empty() || path.size() > kMaxPathBytes) return PathKind::Missing;
  // stat follows symbolic links, so a link to a file counts as that file and a dangling link as
  // Missing. Other errors, such as a folder that may not be searched, give Other.
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? PathKind::Missing : PathKind::Other;
  if (S_ISREG(st.st_mode)) return PathKind::RegularFile;
  if (S_ISDIR(st.st_mode)) return PathKind::Folder;
  return PathKind::Other;
}

ArgumentPaths PathsFromArguments(const std::vector<std::string>& args,
                                 const std::function<PathVerdict(const std::string&)>& judge) {
  ArgumentPaths found;
  // The judge is not asked here; a lone folder or missing name still goes through the loop below.
  if (args.size() == 1 && KindOfPath(args[0]) == PathKind::RegularFile) {
    found.paths = args;
    found.lone = true;
    return found;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const PathVerdict verdict = judge(args[i]);
    if (verdict == PathVerdict::Taken) {
      found.paths.push_back(args[i]);
      continue;
    }
    if (verdict == PathVerdict::NotTaken) {
      found.passedOver.push_back({args[i], false});
      continue;
    }
    // Names nothing: the fewest following arguments that make a path with it.
    std::string joined = args[i];
    std::size_t last = i;
    // For "my", "new", "a.mml" this tries "my new", then "my new a.mml"; if that is taken, last is
    // i + 2. A join judged NotTaken does not end the search.
    for (std::size_t j = i + 1; j < args.size(); ++j) {
      joined += ' ';
      joined += args[j];
      // The join only grows, so no longer one could fit either.
      if (joined.size() > kMaxPathBytes) break;
      if (judge(joined) == PathVerdict::Taken) {
        last = j;
        break;
      }
    }
    // An unmoved last means that no join was taken.
    if (last == i) {
      found.passedOver.push_back({args[i], true});
      continue;
    }
    found.paths.push_back(joined);
    i = last;
  }
  return found;
}

std::string PassedOverNote(const PassedOver& passed) {
  return DisplayFileName(passed.argument) +
         (passed.missing ? ": no such file or folder, passed over" : ": not a melody file, passed over");
}

std::vector<std::string> PathArguments(int argc, char** argv) {
  std::vector<std::string> args;
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    if (!endOfOptions && std::string_view(argv[i]) == "--") {
      endOfOptions = true;
      continue;
    }
    args.emplace_back(argv[i]);
  }
  return args;
}

InformationRequest AskedForInformation(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help") return InformationRequest::Help;
    if (arg == "--version") return InformationRequest::Version;
  }
  return InformationRequest::None;
}

bool AnswerInformationRequest(int argc, char** argv, std::string_view program, std::string_view help) {
  switch (AskedForInformation(argc, argv)) {
    case InformationRequest::Help: std::fwrite(help.data(), 1, help.size(), stdout); return true;
    case InformationRequest::Version:
      // A string_view need not end in a zero byte, so the precision bounds the print.
      std::printf("%.*s %s\n", int(program.size()), program.data(), TONBO_VERSION);
      return true;
    case InformationRequest::None: break;
  }
  return false;
}

}  // namespace tonbo
