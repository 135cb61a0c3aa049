// The floor a batch is measured against: every file of SRC read and written
// again under its name into DST (made when missing) in the plainest way,
// open with O_CREAT | O_TRUNC, write, close, on THREADS threads (default: one
// per CPU this process may run on). A new file is created; an existing one is
// truncated and written over in place, which no atomic replacement can beat.
//
//   batch_floor SRC DST [THREADS]

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: batch_floor SRC DST [THREADS]\n");
    return 2;
  }
  const std::string src = argv[1], dst = argv[2];
  cpu_set_t set;
  int threads = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  if (argc > 3) threads = std::atoi(argv[3]);
  ::mkdir(dst.c_str(), 0777);
  std::vector<std::string> names;
  DIR* d = ::opendir(src.c_str());
  if (!d) return 1;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  ::closedir(d);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    std::vector<char> bytes(1 << 20);
    for (std::size_t i; (i = next++) < names.size();) {
      const int in = ::open((src + "/" + names[i]).c_str(), O_RDONLY | O_CLOEXEC);
      const ssize_t n = in < 0 ? -1 : ::read(in, bytes.data(), bytes.size());
      if (in >= 0) ::close(in);
      const int out = ::open((dst + "/" + names[i]).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (n < 0 || out < 0 || ::write(out, bytes.data(), std::size_t(n)) != n || ::close(out) != 0) failed = true;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return failed ? 1 : 0;
}
