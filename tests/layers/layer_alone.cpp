// A program of one layer's library and the layers below it: that it links is the check.
#include <cstdio>

int main() {
  std::printf("%s links alone\n", QUORVANE_LAYER);
  return 0;
}
