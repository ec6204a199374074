// What libjpeg-turbo's DCT scales cost: one table for every decode that
// chooses a scale (fitted frames, the stage's sharp regions).
#pragma once

// What decoding a frame at scale M / 8 costs against 8 / 8 (index M), and
// what area-averaging the whole decoded image at 8 / 8 costs beside it (at a
// smaller scale it costs as much less as the image has fewer pixels):
// libjpeg-turbo's inverse DCTs of 1/8, 2/8, 4/8 and 8/8 are SIMD code, those
// of 3/8, 5/8, 6/8 and 7/8 plain C, so that a scale between them costs more
// than a larger one. Measured on camera frames by bench_img360
// --benchmark_filter='DecodeCameraAt|AverageCamera'.
inline constexpr double kDCTScaleCost[9] = {0, 0.62, 0.72, 0.94, 0.81, 1.34, 1.50, 1.99, 1.0};
inline constexpr double kAverageCost = 0.29;
