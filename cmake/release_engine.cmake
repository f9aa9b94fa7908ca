# The release engine: the engine's sources built once more, optimised and
# without debug information, with unused code dropped at the link and the
# symbols stripped: the INSTALL of a size fit for an installation disk. It
# lands beside the debug engine as build/release/INSTALL, carries the same
# demonstration image, and is the engine `mkinst embed` takes by default.
set(release_sources ${CMAKE_SOURCE_DIR}/engine/main.cpp ${CMAKE_SOURCE_DIR}/engine/embedded_image.cpp)
foreach(floor install_platform install_codec install_format install_console install_actions
              install_viewer install_engine_core)
  get_target_property(floor_sources ${floor} SOURCES)
  list(APPEND release_sources ${floor_sources})
endforeach()
list(REMOVE_DUPLICATES release_sources)

add_executable(install_release ${release_sources})
set_target_properties(install_release PROPERTIES OUTPUT_NAME INSTALL
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/release)
target_include_directories(install_release PRIVATE ${CMAKE_SOURCE_DIR} ${CURSES_INCLUDE_DIRS})
# Given after the build type's own flags, so these win (-O2 over -O0, -g0
# over -g).
target_compile_options(install_release PRIVATE -O2 -g0 -DNDEBUG -ffunction-sections -fdata-sections)
target_link_options(install_release PRIVATE -s -Wl,--gc-sections)
# What goes on the disk is never instrumented: a build with the sanitizers
# still makes (and its tests still check) the plain release engine.
foreach(property COMPILE_OPTIONS LINK_OPTIONS)
  get_target_property(options install_release ${property})
  if(options)
    list(FILTER options EXCLUDE REGEX "sanitize|omit-frame-pointer")
    set_target_properties(install_release PROPERTIES ${property} "${options}")
  endif()
endforeach()
target_link_libraries(install_release PRIVATE ${CURSES_LIBRARIES} ZLIB::ZLIB)

add_dependencies(install_release mkinst)
set_property(TARGET install_release APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/installers/demo.inst)
add_custom_command(TARGET install_release POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/image
  COMMAND $<TARGET_FILE:mkinst> compile ${CMAKE_SOURCE_DIR}/installers/demo.inst -o ${CMAKE_BINARY_DIR}/image/release.img
          --quiet -Werror
  COMMAND $<TARGET_FILE:mkinst> embed ${CMAKE_BINARY_DIR}/image/release.img
          --engine $<TARGET_FILE:install_release> -o $<TARGET_FILE:install_release>
  VERBATIM)

# Code that runs once a run, at a key wait or at a program's start (the host
# layer's start, options, records and end; a program's start, in DOSBox
# too) goes at a person's pace, not the decoder's: in the release engine it
# is built small rather than fast, to keep the engine within what an
# installation disk spares. The build type's flags stay for the other targets.
set(release_small_sources host.cpp host_options.cpp host_process.cpp answer_rules.cpp answer_feed.cpp
    result_file.cpp run_record.cpp dump.cpp final_file.cpp screen_record.cpp terminal/keys.cpp
    shell_words.cpp dos/exec.cpp dos/dosbox_run.cpp dos/dosbox_command.cpp dos/dosbox_launcher.cpp)
list(TRANSFORM release_small_sources PREPEND ${CMAKE_SOURCE_DIR}/platform/)
# The dialogs, menus, input lines and the document viewer wait on a
# person too.
foreach(source console/choice_menu.cpp console/line_editor.cpp console/messages.cpp console/window.cpp
               viewer/document.cpp viewer/page.cpp viewer/print.cpp viewer/search.cpp viewer/viewer.cpp
               viewer/viewer_row.cpp)
  list(APPEND release_small_sources ${CMAKE_SOURCE_DIR}/${source})
endforeach()
set_property(SOURCE ${release_small_sources} APPEND PROPERTY COMPILE_OPTIONS
             $<$<STREQUAL:$<TARGET_PROPERTY:NAME>,install_release>:-Os>)
