#include <cstdio>

int main() {
  std::puts("tonbo " TONBO_VERSION);
  return 0;
}
