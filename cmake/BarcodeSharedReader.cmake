# SPDX-License-Identifier: Apache-2.0
# libbarcode_reader.so: the reader's sources built again as a shared library
# on the shared engine. Sources, definitions, include folders, options and
# libraries are those of the static barcode_reader, read when the build is
# generated, so whatever is added to it later is built in here too.

set(_reader_export_header ${CMAKE_CURRENT_BINARY_DIR}/generated/reader_exports.h)
set(BARCODE_READER_EXPORT_INCLUDES "")
foreach(header reader/BarcodeReader.h platform/Drawing.h platform/GlobalMemory.h)
  string(APPEND BARCODE_READER_EXPORT_INCLUDES "#include \"${PROJECT_SOURCE_DIR}/${header}\"\n")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/reader_exports.h.in ${_reader_export_header} @ONLY)

set(_static barcode_reader)
add_library(barcode_reader_shared SHARED)
target_sources(barcode_reader_shared PRIVATE $<TARGET_PROPERTY:${_static},SOURCES>)
target_include_directories(barcode_reader_shared PRIVATE $<TARGET_PROPERTY:${_static},INCLUDE_DIRECTORIES>)
target_compile_definitions(barcode_reader_shared PRIVATE $<TARGET_PROPERTY:${_static},COMPILE_DEFINITIONS>)
target_compile_options(barcode_reader_shared PRIVATE $<TARGET_PROPERTY:${_static},COMPILE_OPTIONS>
                       -include ${_reader_export_header})
# Every library of the static reader but the static engine, whose place the
# shared engine takes (one copy of the engine in a process).
target_link_libraries(barcode_reader_shared
  PUBLIC barcode_engine_shared
  PRIVATE $<FILTER:$<TARGET_PROPERTY:${_static},LINK_LIBRARIES>,EXCLUDE,^barcode_engine$>)
# The installed include folder and C++17 are added with the other exported
# libraries (BarcodeAliases.cmake).
target_include_directories(barcode_reader_shared PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
                                                  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>)
target_link_options(barcode_reader_shared PRIVATE -Wl,--exclude-libs,ALL
                    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/reader.map)
set_target_properties(barcode_reader_shared PROPERTIES
  OUTPUT_NAME barcode_reader VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/reader.map
  # The shared engine is found beside the reader once installed.
  INSTALL_RPATH "$ORIGIN")
