# Cross-build for 32-bit Windows (7 SP1 and later) with Debian's mingw-w64 (cmake/mingw-w64.cmake).
# Nothing runs it here: this machine's kernel starts no 32-bit programs, so Wine cannot either.
# scripts/windows_x86_checks.sh checks what can be checked without running it.
set(ORVANTA_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
