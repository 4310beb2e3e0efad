// Its one fault is a signed overflow, which a fuzz build must stop at.
#include <climits>
#include <cstdio>

int main() {
  volatile int largest = INT_MAX;
  const int past = largest + 1;
  std::printf("%d\n", past);
  return 0;
}
