# Cross-build for 32-bit Windows (7 SP1 and later) with Debian's mingw-w64 (cmake/mingw-w64.cmake).
# This machine's kernel starts no 32-bit code, so the tests run under the 32-bit Wine of an i386
# root, itself run by qemu-i386 (scripts/wine_x86_tests.sh, through scripts/i386_run.sh): `wine`
# is looked up when a test runs, where that runner's `wine` comes first on the search path.
set(ORVANTA_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Through a script that says how a failing program ended, even one Wine could not start.
set(CMAKE_CROSSCOMPILING_EMULATOR sh "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_emulator.sh" wine)
