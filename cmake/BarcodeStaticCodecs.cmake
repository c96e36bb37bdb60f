# SPDX-License-Identifier: Apache-2.0
# The image libraries' archives for programs that ask for them (barscan).
# A program that sets its property BARCODE_STATIC_CODECS (barscan) links the
# archives of the image libraries and of the libraries they need, where the
# system has them; the shared libraries after them are then left unused and
# dropped by --as-needed. Leptonica alone needs twelve shared libraries, and
# mapping them was half of barscan's start (1.2 of 2.3 ms on a 50 x 50 PNG).
# jbigkit (GPL) stays shared, and so does any library without an archive.
# Distributions that update the libraries apart turn it off.
option(BARCODE_STATIC_CODECS "Link the image libraries' archives into barscan, for a faster start" ON)
if(BARCODE_STATIC_CODECS AND PkgConfig_FOUND)
  pkg_check_modules(CODEC_LINK QUIET lept libtiff-4 libpng libjpeg zlib libdeflate)
endif()
if(BARCODE_STATIC_CODECS AND CODEC_LINK_FOUND)
  set(_codec_archives "")
  foreach(name IN LISTS CODEC_LINK_STATIC_LIBRARIES)
    set(_archive "")
    if(NOT name MATCHES "^(m|pthread|dl|rt|jbig)$")
      find_library(BARCODE_ARCHIVE_${name} NAMES lib${name}.a HINTS ${CODEC_LINK_STATIC_LIBRARY_DIRS})
      set(_archive ${BARCODE_ARCHIVE_${name}})
    endif()
    if(NOT _archive AND NOT name MATCHES "^(m|pthread|dl|rt)$")
      # A shared library without its development link (giflib's, here, is
      # only libgif.so.7) is linked by its versioned name.
      find_library(BARCODE_SHARED_${name} NAMES ${name} HINTS ${CODEC_LINK_STATIC_LIBRARY_DIRS})
      set(_archive ${BARCODE_SHARED_${name}})
      if(NOT _archive)
        foreach(dir IN LISTS CODEC_LINK_STATIC_LIBRARY_DIRS CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
          file(GLOB _versioned ${dir}/lib${name}.so.[0-9]*)
          if(_versioned AND NOT _archive)
            list(GET _versioned 0 _archive)
          endif()
        endforeach()
      endif()
    endif()
    if(_archive)
      list(APPEND _codec_archives ${_archive})
    else()
      list(APPEND _codec_archives -l${name})
    endif()
  endforeach()
  # Included right after barcode_image is made, so that these come first in
  # its interface, before the shared libraries.
  target_link_libraries(barcode_image INTERFACE
    "$<BUILD_INTERFACE:$<$<BOOL:$<TARGET_PROPERTY:BARCODE_STATIC_CODECS>>:${_codec_archives}>>")
endif()
