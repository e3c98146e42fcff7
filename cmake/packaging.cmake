# Release packages: a Debian package of the Linux build (`cpack -G DEB`) and, for each Windows
# build (64-bit and 32-bit), a zip of the executables and the usage note (`cpack -G ZIP`).
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VENDOR "Orvanta")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Swap the characters of an installed copy of the game")
set(CPACK_PACKAGE_CONTACT "Orvanta developers <orvanta@localhost>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/usage-zh.txt DESTINATION . RENAME README-zh.txt)
  set(CPACK_GENERATOR ZIP)
  # One zip for 64-bit Windows, one for 32-bit Windows, named after the processor.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME "orvanta-${PROJECT_VERSION}-windows-x64")
  else()
    set(CPACK_PACKAGE_FILE_NAME "orvanta-${PROJECT_VERSION}-windows-x86")
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Swaps character models, the named slot's name and its portrait in an installed copy of\n the game, from a library of roles kept beside the program.")
  # The shared libraries the binaries link become the package's dependencies.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # xdg-open shows the roles file; Wine starts the game's Windows program; the window's texts
  # are Chinese and want a face with Chinese glyphs.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, wine, fonts-wqy-zenhei | fonts-noto-cjk")
endif()

include(CPack)
