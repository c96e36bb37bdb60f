# SPDX-License-Identifier: Apache-2.0
# Install rules: the libraries, the public headers under include/barcode,
# the CMake package BarcodeEngine with its version file, the pkg-config files
# barcode-engine, barcode-reader and barcode-api, and the licence and change log.
include(CMakePackageConfigHelpers)
include(BarcodeDependencies)

set(BARCODE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/BarcodeEngine)
set(BARCODE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/barcode-engine)

install(TARGETS ${BARCODE_EXPORTED_TARGETS} EXPORT BarcodeEngineTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The PDF module, in the private folder the reader loads it from.
if(TARGET barcode_pdf)
  install(TARGETS barcode_pdf LIBRARY DESTINATION ${BARCODE_PDF_MODULE_DIR})
endif()
# The JSON schema of barscan's records.
if(TARGET barscan)
  install(FILES ${PROJECT_SOURCE_DIR}/cli/barscan-records.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/barscan)
endif()
install(FILES ${BARCODE_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/barcode)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${BARCODE_DOC_DIR})

# The CMake package.
barcode_describe_dependencies(BARCODE_CONFIG_DEPENDENCIES BARCODE_READER_PC_REQUIRES BARCODE_READER_PC_LIBS
                              barcode_symbology barcode_engine barcode_grey barcode_image barcode_reader barcode_core barcode_api)
if(BARCODE_READER_PC_LIBS)
  string(PREPEND BARCODE_READER_PC_LIBS " ")
endif()
install(EXPORT BarcodeEngineTargets NAMESPACE Barcode:: DESTINATION ${BARCODE_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/BarcodeEngineConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/BarcodeEngineConfig.cmake
                              INSTALL_DESTINATION ${BARCODE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/BarcodeEngineConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/BarcodeEngineConfig.cmake
              ${PROJECT_BINARY_DIR}/package/BarcodeEngineConfigVersion.cmake
        DESTINATION ${BARCODE_CMAKE_DIR})

# pkg-config files, with the prefix taken from where they lie, so that an
# installed copy may be moved (cmake --install --prefix, the Debian package).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  message(FATAL_ERROR "CMAKE_INSTALL_LIBDIR must be relative to the prefix for the pkg-config files")
endif()
file(RELATIVE_PATH BARCODE_PC_PREFIX_FROM_PCDIR /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" BARCODE_PC_PREFIX_FROM_PCDIR "${BARCODE_PC_PREFIX_FROM_PCDIR}")
foreach(name barcode-engine barcode-reader barcode-api)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${name}.pc.in ${PROJECT_BINARY_DIR}/package/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
