# SPDX-License-Identifier: Apache-2.0
# The public headers: the version header made from the project's version, and
# the headers a user includes with every project header they include, copied
# into <build>/include/barcode, so that code built against this tree and code
# built against an installed copy both write #include <barcode/...>.

set(BARCODE_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/barcode_version.h.in ${BARCODE_INCLUDE_DIR}/barcode/barcode_version.h
               @ONLY)

# What a user includes directly; quoted includes are looked up beside the
# including header first, then in these folders.
set(BARCODE_HEADER_ROOTS engine/barcode_engine.h reader/BarcodeReader.h platform/Drawing.h platform/GlobalMemory.h
                         grey/grey_reader.h core/barcode_types.h api/barcode_api.h)
set(BARCODE_HEADER_FOLDERS engine reader platform decode grey core api)

# out: the roots and every project header they include, directly or not,
# as paths relative to the source folder.
function(barcode_header_closure out)
  set(pending ${ARGN})
  set(found "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      continue()
    endif()
    list(APPEND found ${header})
    get_filename_component(own_folder ${header} DIRECTORY)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      set(hit "")
      foreach(folder ${own_folder} ${BARCODE_HEADER_FOLDERS})
        if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/${name})
          set(hit ${folder}/${name})
          break()
        endif()
      endforeach()
      if(hit)
        list(APPEND pending ${hit})
      else()
        message(WARNING "The public header ${header} includes \"${name}\", which no project folder holds: "
                        "the installed headers will lack it")
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

barcode_header_closure(_barcode_headers ${BARCODE_HEADER_ROOTS})
set(BARCODE_PUBLIC_HEADERS ${BARCODE_INCLUDE_DIR}/barcode/barcode_version.h)
foreach(header IN LISTS _barcode_headers)
  get_filename_component(name ${header} NAME)
  configure_file(${PROJECT_SOURCE_DIR}/${header} ${BARCODE_INCLUDE_DIR}/barcode/${name} COPYONLY)
  list(APPEND BARCODE_PUBLIC_HEADERS ${BARCODE_INCLUDE_DIR}/barcode/${name})
endforeach()
