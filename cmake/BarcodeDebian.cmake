# SPDX-License-Identifier: Apache-2.0
# One package of everything (cpack -G DEB in the build folder): both
# libraries, their headers and CMake and pkg-config files, barscan and the PDF
# module, under /usr, for systems other than Debian's own; Debian and its
# derivatives build the separate packages of debian/ with debhelper.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME barcode-engine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Barcode engine developers")
set(CPACK_PACKAGE_CONTACT "Barcode engine maintainers <maintainers@users.noreply.c-seed-8f7336ac.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-dimensional barcode reading library and command-line scanner")
set(CPACK_PACKAGE_DESCRIPTION
    "Finds and decodes Code 39 (with full ASCII), Code 128, EAN-13, EAN-8, UPC-A, UPC-E, interleaved and
plain 2 of 5, Codabar and patch codes in raster images. Holds the engine (a C library), the C++17
reader class over image files and bitmaps (static and shared libraries, headers, CMake package
BarcodeEngine and pkg-config modules barcode-engine and barcode-reader) and the barscan command.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build; the package carries stripped binaries.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Building against the static libraries needs the image libraries' headers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libleptonica-dev, libpng-dev, libjpeg-dev, pkg-config")

find_program(BARCODE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(BARCODE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The reader's shared engine comes with the package itself.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_LIBDIR})
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
else()
  message(STATUS "dpkg-shlibdeps not found: the Debian package names its dependencies from a fixed list")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, liblept5, libpng16-16, libjpeg62-turbo")
endif()
include(CPack)
