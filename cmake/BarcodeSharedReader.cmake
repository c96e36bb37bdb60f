# SPDX-License-Identifier: Apache-2.0
# libbarcode_reader.so: the reader's sources, with those of the core and the
# image layer, built again as a shared library on the shared engine.
# Sources, definitions, include folders, options and libraries are those of
# the static libraries, read when the build is generated, so whatever is
# added to them later is built in here too.

set(_reader_export_header ${CMAKE_CURRENT_BINARY_DIR}/generated/reader_exports.h)
set(BARCODE_READER_EXPORT_INCLUDES "")
foreach(header reader/BarcodeReader.h platform/Drawing.h platform/GlobalMemory.h)
  string(APPEND BARCODE_READER_EXPORT_INCLUDES "#include \"${PROJECT_SOURCE_DIR}/${header}\"\n")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/reader_exports.h.in ${_reader_export_header} @ONLY)

# The reader class, the scanning core its grey pass uses and the image
# layer are built in whole; the grey-level reader and the codec libraries
# are linked, and the shared engine takes the place of the static one (one
# copy of the engine in a process).
set(_parts barcode_reader barcode_core barcode_image)
add_library(barcode_reader_shared SHARED)
foreach(part ${_parts})
  target_sources(barcode_reader_shared PRIVATE $<TARGET_PROPERTY:${part},SOURCES>)
  target_include_directories(barcode_reader_shared PRIVATE $<TARGET_PROPERTY:${part},INCLUDE_DIRECTORIES>)
  target_compile_definitions(barcode_reader_shared PRIVATE $<TARGET_PROPERTY:${part},COMPILE_DEFINITIONS>)
  target_compile_options(barcode_reader_shared PRIVATE $<TARGET_PROPERTY:${part},COMPILE_OPTIONS>)
  target_link_libraries(barcode_reader_shared PRIVATE
    "$<FILTER:$<TARGET_PROPERTY:${part},LINK_LIBRARIES>,EXCLUDE,^barcode_(engine|image|core|reader)$>")
endforeach()
target_compile_options(barcode_reader_shared PRIVATE -include ${_reader_export_header})
target_link_libraries(barcode_reader_shared PUBLIC barcode_engine_shared)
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
