# cmake -DMKINST=... -DPAYLOAD=DIR -DDISK=DIR -P pack_disk.cmake
# Packs every directory of PAYLOAD into DISK/NAME.ARC with mkinst pack, its
# files as members in name order. DISK is made afresh, so it holds the
# archives and nothing else.
file(REMOVE_RECURSE ${DISK})
file(MAKE_DIRECTORY ${DISK})
file(GLOB archives LIST_DIRECTORIES true ${PAYLOAD}/*)
list(SORT archives)
foreach(directory ${archives})
  if(NOT IS_DIRECTORY ${directory})
    continue()
  endif()
  get_filename_component(name ${directory} NAME)
  file(GLOB members LIST_DIRECTORIES false ${directory}/*)
  list(SORT members)
  execute_process(COMMAND ${MKINST} pack ${DISK}/${name}.ARC ${members} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mkinst pack ${name}.ARC failed (${status})")
  endif()
endforeach()
