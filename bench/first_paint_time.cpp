// How long a program takes from its start to its first painted window (see
// first_paint.h), on the display of $DISPLAY. Prints the milliseconds.
//
//   first_paint_time EXE [ARGS...]
#include <cstdio>

#include "bench/first_paint.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_paint_time EXE [ARGS...]\n");
    return 2;
  }
  const double ms = tonbo::bench::FirstPaintMs(std::vector<std::string>(argv + 1, argv + argc));
  if (ms < 0) {
    std::fprintf(stderr, "first_paint_time: %s did not say it had painted\n", argv[1]);
    return 1;
  }
  std::printf("%.2f\n", ms);
  return 0;
}
