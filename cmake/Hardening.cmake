# The hardening Debian builds its packages with (dpkg-buildflags, hardening=+all
# but the sanitizer-incompatible parts): stack protector, fortified libc calls
# where the code is optimised, position-independent executables, and a
# read-only relocation table bound at start-up. Not for the sanitizer and
# fuzzing trees, which bring their own instrumentation.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong)
# _FORTIFY_SOURCE needs optimisation; a toolchain's own definition gives way to ours.
add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
