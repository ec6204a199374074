// Writes a container of synthetic frames for whole-process measurements:
//   bench_make_container OUT.360 COUNT WIDTH HEIGHT [QUALITY]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/img360/synthetic_frames.h"

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: bench_make_container OUT.360 COUNT WIDTH HEIGHT [QUALITY]\n");
    return 2;
  }
  try {
    WriteContainerFile(argv[1], SyntheticFrames(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                                                argc == 6 ? std::atoi(argv[5]) : 85));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_make_container: %s\n", e.what());
    return 1;
  }
  return 0;
}
