# Cross-build for 64-bit Windows with Debian's mingw-w64 (cmake/mingw-w64.cmake). Tests run
# through Wine.
set(ORVANTA_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

find_program(ORVANTA_WINE wine)
if(ORVANTA_WINE)
  # Through a script that says how a failing program ended, even one Wine could not start.
  set(CMAKE_CROSSCOMPILING_EMULATOR sh "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_emulator.sh"
                                    ${ORVANTA_WINE})
endif()
