#pragma once
// The files dropped on a window, as the platform's bytes: read from the URI
// list itself, since a name that is not UTF-8 (CP932 names, from the
// handsets' own computers) does not come through QUrl's text whole.

#include <string>
#include <vector>

class QMimeData;

namespace tonbo {

// One path for each item of the drop, in order; "" for an item that is no
// local file.
std::vector<std::string> DroppedPaths(const QMimeData& data);

}  // namespace tonbo
