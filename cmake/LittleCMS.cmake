# Little CMS 2, which converts frames from the profile they carry to the
# display's, found through pkg-config as Debian installs it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
