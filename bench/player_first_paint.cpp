// How long rinka takes from its start to its first painted window: starts
// the program on the X display of $DISPLAY and watches the screen (an X
// server without a window manager puts the window at (0, 0)) until the
// time display's green shows. Prints the milliseconds.
//
//   player_first_paint RINKA_EXE [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The time display's background, RGB(192, 224, 192), anywhere in the band
// where the window's children sit.
bool TimeDisplayShows(Display* x) {
  XImage* image = XGetImage(x, DefaultRootWindow(x), 240, 0, 100, 60, AllPlanes, ZPixmap);
  if (!image) return false;
  bool found = false;
  for (int py = 0; py < image->height && !found; py += 2)
    for (int px = 0; px < image->width && !found; px += 4) found = XGetPixel(image, px, py) == 0xC0E0C0;
  XDestroyImage(image);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: player_first_paint RINKA_EXE [ARGS...]\n");
    return 2;
  }
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "player_first_paint: no X display\n");
    return 1;
  }
  if (TimeDisplayShows(x)) {
    std::fprintf(stderr, "player_first_paint: a window is already on the screen\n");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  const auto until = start + std::chrono::seconds(20);
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < until) {
    shown = TimeDisplayShows(x);
    if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(x);
  if (!shown) {
    std::fprintf(stderr, "player_first_paint: no window within 20 s\n");
    return 1;
  }
  std::printf("%.1f\n", ms);
  return 0;
}
