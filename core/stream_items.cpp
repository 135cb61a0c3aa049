#include "core/stream_items.h"

// ItemAt, NextItem and ForEachItem are inline in the header.
