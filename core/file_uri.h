#pragma once
// file:// URIs, as play lists and drag and drop give files: the path they
// name, percent-decoded byte for byte, so that a name that is not UTF-8
// (CP932 names from the handsets' own computers) comes through whole.

#include <string>
#include <string_view>
#include <vector>

namespace tonbo {

// The local path of a file:// URI (any case of the scheme, no host or
// "localhost"); "" when `uri` is no such URI (another host, a broken
// escape, a NUL byte).
std::string FileUriPath(std::string_view uri);

// The paths of a URI list (text/uri-list): one for each line that is not
// blank or a comment, in order, the line's spaces and CR around it passed
// over; "" for a line that names no local file.
std::vector<std::string> FileUriListPaths(std::string_view list);

}  // namespace tonbo
