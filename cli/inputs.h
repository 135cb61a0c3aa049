#pragma once
// The inputs of a command that takes many: files as named, folders walked.

#include <string>
#include <vector>

#include "cli/options.h"

namespace tonbo::cli {

struct Input {
  std::string path;
  // Where it sits below the folder it was found in ("sub/x.mid"); the file
  // name alone for a file named on the command line.
  std::string relative;
};

// The files named, and the melody files of the folders named: those the
// converter reads by their extension (every file, with --from), their
// subfolders' too with `recursive`, in name order. A walk skips FIFOs,
// devices and sockets, and follows no link to a folder. A folder that
// cannot be read is said on stderr and makes the result false; the rest
// is still listed.
bool ExpandInputs(const std::vector<std::string>& names, bool recursive, const Converter& c, const ReadOptions& o,
                  std::vector<Input>& out);

}  // namespace tonbo::cli
