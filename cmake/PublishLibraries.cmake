# The libraries publish/ encodes with, found through pkg-config as Debian
# installs them; OpenMP to tell libimagequant's threads what to do.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
pkg_check_modules(WebP REQUIRED IMPORTED_TARGET libwebp libwebpmux)
pkg_check_modules(ImageQuant REQUIRED IMPORTED_TARGET imagequant)
pkg_check_modules(GIF REQUIRED IMPORTED_TARGET libgif)
find_package(OpenMP REQUIRED)
