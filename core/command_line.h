#pragma once
// The programs' command line. On Linux the shell and the file manager
// ("rinka %F") give one path per argument, so each argument is a path of
// its own, taken in the order given:
//  - an argument that names a path the program takes (a melody file, and
//    where the program takes them a folder or a play list) is taken;
//  - an argument that names nothing is joined, with single spaces, to the
//    fewest following arguments whose join names a path the program takes,
//    so that a path with spaces given unquoted is still found; when no join
//    does, that argument alone is passed over and the next starts afresh;
//  - an argument that names something the program does not take (a file of
//    no melody type, a FIFO, a device) is passed over and never joined;
//  - a lone argument that names a regular file is taken whatever its type,
//    as a quoted path always was.
// What the program takes is its own (the judge); what was passed over is
// said on standard error by the program.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tonbo {

// The platform's limit on a path (the longest path the programs keep).
inline constexpr size_t kMaxPathBytes = 4096;

// What is at a path, as far as the system tells without opening it.
enum class PathKind {
  Missing,  // nothing (or a path too long to name anything)
  RegularFile,
  Folder,
  Other,  // a FIFO, socket or device, or a path the system will not look at
};
PathKind KindOfPath(const std::string& path);

// A program's verdict on one path.
enum class PathVerdict { Missing, Taken, NotTaken };

struct PassedOver {
  std::string argument;  // as given (joined arguments never are: each is said alone)
  bool missing = false;  // names nothing; else names something the program does not take
};

struct ArgumentPaths {
  std::vector<std::string> paths;  // in the order given
  bool lone = false;               // one argument naming a regular file, taken whatever its type
  std::vector<PassedOver> passedOver;
};

ArgumentPaths PathsFromArguments(const std::vector<std::string>& args,
                                 const std::function<PathVerdict(const std::string&)>& judge);

// The line a program says on standard error for an argument passed over,
// without the program's name: "gone.mml: no such file or folder, passed over".
std::string PassedOverNote(const PassedOver& passed);

// The arguments after the program's name that are paths: all of them but
// the first "--", which ends "--help" and "--version".
std::vector<std::string> PathArguments(int argc, char** argv);

// "--help" and "--version", which a desktop program answers on standard
// output, and exits, without opening a window.
enum class InformationRequest { None, Help, Version };
InformationRequest AskedForInformation(int argc, char** argv);
// Prints `help`, or the program's name and version, when the arguments ask
// for it; true then, and the program ends with status 0.
bool AnswerInformationRequest(int argc, char** argv, std::string_view program, std::string_view help);

}  // namespace tonbo
