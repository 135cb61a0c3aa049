// Loaded into tonbo by a test (LD_PRELOAD): rename(2) that first sends the
// process SIGTERM when it puts one of tonbo's temporary files in place, so
// that the signal comes while the temporary name exists.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
  int (*real)(const char*, const char*);
  *(void**)&real = dlsym(RTLD_NEXT, "rename");
  if (strstr(from, ".tonbo-")) kill(getpid(), SIGTERM);
  return real(from, to);
}
