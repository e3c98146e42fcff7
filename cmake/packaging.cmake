# Release packages: a Debian package of the Linux build (`cpack -G DEB`) and, for each Windows
# build (64-bit and 32-bit), a zip of the executables and the usage note (`cpack -G ZIP`).
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VENDOR "Orvanta")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Swap the characters of an installed copy of the game")
set(CPACK_PACKAGE_CONTACT "Orvanta developers <orvanta@localhost>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Every text file the zip holds is read in Notepad, which before Windows 10 1809 shows a file
  # of LF line ends as one block: each is shipped with CR LF line ends and a UTF-8 byte order
  # mark, whatever line ends the source holds.
  set(source ${PROJECT_SOURCE_DIR}/packaging/usage-zh.txt)
  set(shipped ${PROJECT_BINARY_DIR}/packaging/README-zh.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  string(ASCII 239 187 191 byte_order_mark)
  file(READ ${source} text)
  string(FIND "${text}" "${byte_order_mark}" at)
  if(at EQUAL 0)
    string(SUBSTRING "${text}" 3 -1 text)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${shipped} "${byte_order_mark}${text}")
  install(FILES ${shipped} DESTINATION .)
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
