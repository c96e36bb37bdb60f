# SPDX-License-Identifier: Apache-2.0
# The libraries under the names a user sees, the same in this tree (after
# add_subdirectory) as in the installed package: Barcode::engine and
# Barcode::reader are the shared libraries, Barcode::engine_static,
# Barcode::reader_static, Barcode::grey, Barcode::api (the one-call entry
# point) and Barcode::symbology (the symbology rules that the engine and the
# grey-level reader link) the static ones.

set(BARCODE_EXPORTED_TARGETS "")
foreach(entry barcode_engine_shared=engine barcode_engine=engine_static barcode_reader_shared=reader
              barcode_reader=reader_static barcode_image=image barcode_grey=grey barcode_core=core barcode_api=api
              barcode_symbology=symbology)
  string(REPLACE "=" ";" pair ${entry})
  list(GET pair 0 target)
  list(GET pair 1 name)
  if(NOT TARGET ${target})
    continue()
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  add_library(Barcode::${name} ALIAS ${target})
  list(APPEND BARCODE_EXPORTED_TARGETS ${target})
endforeach()

# Include folders in the source tree serve only builds in this tree; users
# of this tree and of an installed copy find the headers as <barcode/...>.
foreach(target IN LISTS BARCODE_EXPORTED_TARGETS)
  get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(wrapped "")
  foreach(dir IN LISTS includes)
    if(dir MATCHES "^\\$<" OR dir STREQUAL "includes-NOTFOUND")
      list(APPEND wrapped "${dir}")
    else()
      list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
    endif()
  endforeach()
  list(FILTER wrapped EXCLUDE REGEX "-NOTFOUND$")
  list(APPEND wrapped "$<BUILD_INTERFACE:${BARCODE_INCLUDE_DIR}>" "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
  list(REMOVE_DUPLICATES wrapped)
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${wrapped})
endforeach()

# The headers of the reader, the grey reader and the entry point need C++17.
foreach(target barcode_reader barcode_reader_shared barcode_image barcode_grey barcode_core barcode_api)
  if(TARGET ${target})
    get_target_property(features ${target} INTERFACE_COMPILE_FEATURES)
    if(NOT "cxx_std_17" IN_LIST features)
      set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_17)
    endif()
  endif()
endforeach()
