# SPDX-License-Identifier: Apache-2.0
# The PDF module libbarcode_pdf.so: poppler's renderer built apart
# from the reader, which loads it with dlopen the first time it opens a PDF
# (decode/PdfModuleLoader.cpp), so that poppler and its libraries are
# mapped only by processes that read a PDF. It is installed in a private
# folder, <libdir>/barcode-engine, out of the linker's path (it has no
# soname). The reader looks for it beside the program or library that holds
# the reader, in that folder seen from the holder's <bindir> or <libdir> (an
# installed tree, wherever it was moved), and in the folder the build
# installs to.

# Poppler is GPL-2.0 or later. The module uses its core classes (PDFDoc,
# SplashOutputDev), whose headers Debian ships in libpoppler-private-dev, to
# bound the images of a page; PDF support is on when they are found, and
# without them PDF files are refused with a clear message.
if(PkgConfig_FOUND)
  pkg_check_modules(POPPLER QUIET IMPORTED_TARGET poppler)
endif()
if(POPPLER_FOUND)
  find_path(POPPLER_CORE_HEADERS SplashOutputDev.h HINTS ${POPPLER_INCLUDE_DIRS} PATH_SUFFIXES poppler)
endif()
set(_pdf_default OFF)
if(POPPLER_FOUND AND POPPLER_CORE_HEADERS)
  set(_pdf_default ON)
endif()
option(BARCODE_WITH_PDF "Read PDF files through poppler (a module loaded on demand)" ${_pdf_default})
if(BARCODE_WITH_PDF)
  if(NOT POPPLER_FOUND OR NOT POPPLER_CORE_HEADERS)
    message(FATAL_ERROR "BARCODE_WITH_PDF needs poppler's core headers (libpoppler-private-dev)")
  endif()
  add_library(barcode_pdf MODULE ${CODEC_DIR}/PdfPagesPoppler.cpp ${CODEC_DIR}/PdfImageBudget.cpp)
  target_include_directories(barcode_pdf PRIVATE ${CODEC_DIR} ${POPPLER_CORE_HEADERS})
  target_link_libraries(barcode_pdf PRIVATE PkgConfig::POPPLER)
  # Every symbol it needs comes from its own libraries, none from the host.
  target_link_options(barcode_pdf PRIVATE -Wl,--no-undefined)
  set_target_properties(barcode_pdf PROPERTIES PREFIX lib SUFFIX .so)

  target_sources(barcode_image PRIVATE ${CODEC_DIR}/PdfModuleLoader.cpp)
  set(BARCODE_PDF_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/barcode-engine CACHE INTERNAL "The PDF module's folder under the prefix")
  set(_module_dir ${CMAKE_INSTALL_PREFIX}/${BARCODE_PDF_MODULE_DIR})
  file(RELATIVE_PATH _bin_to_module ${CMAKE_INSTALL_FULL_BINDIR} ${_module_dir})
  file(RELATIVE_PATH _lib_to_module ${CMAKE_INSTALL_FULL_LIBDIR} ${_module_dir})
  target_compile_definitions(barcode_image PRIVATE BARCODE_READER_WITH_PDF
                             BARCODE_PDF_INSTALLED_DIR="${_module_dir}"
                             BARCODE_PDF_BIN_TO_MODULE="${_bin_to_module}"
                             BARCODE_PDF_LIB_TO_MODULE="${_lib_to_module}")
  target_link_libraries(barcode_image PRIVATE ${CMAKE_DL_LIBS})
endif()

# Copies the module beside the program or library target in the build tree
# (one copy per folder), so that it reads PDF files where it was built.
function(barcode_pdf_module_beside target)
  if(NOT TARGET barcode_pdf)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  else()
    get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
  endif()
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()
  get_target_property(module_folder barcode_pdf BINARY_DIR)
  if(folder STREQUAL module_folder)
    add_dependencies(${target} barcode_pdf)
    return()
  endif()
  string(MD5 key "${folder}")
  string(SUBSTRING ${key} 0 12 key)
  set(copy barcode_pdf_beside_${key})
  if(NOT TARGET ${copy})
    add_custom_command(OUTPUT ${folder}/libbarcode_pdf.so
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:barcode_pdf> ${folder}/libbarcode_pdf.so
                       DEPENDS barcode_pdf $<TARGET_FILE:barcode_pdf> VERBATIM)
    add_custom_target(${copy} DEPENDS ${folder}/libbarcode_pdf.so)
  endif()
  add_dependencies(${target} ${copy})
endfunction()
