# Run by ctest (-DBUILD_DIR -DSOURCE_DIR): installs the build into a fresh prefix, checks what
# a desktop looks for there, then plays the installed game headless from the prefix and checks
# that it opened nothing in the source or build tree and drew its text with the system's font.
string(RANDOM LENGTH 10 suffix)
set(TEMP_ROOT "$ENV{TMPDIR}")
if(NOT TEMP_ROOT)
  set(TEMP_ROOT /tmp)
endif()
set(PREFIX ${TEMP_ROOT}/sumtrail-install-${suffix})

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
foreach(file bin/sumtrail share/applications/org.sumtrail.Sumtrail.desktop
             share/metainfo/org.sumtrail.Sumtrail.metainfo.xml share/icons/hicolor/192x192/apps/sumtrail.png
             share/icons/hicolor/512x512/apps/sumtrail.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "cmake --install left out ${file}")
  endif()
endforeach()
run(desktop-file-validate ${PREFIX}/share/applications/org.sumtrail.Sumtrail.desktop)
run(appstreamcli validate --no-net ${PREFIX}/share/metainfo/org.sumtrail.Sumtrail.metainfo.xml)

file(WRITE ${PREFIX}/play.json [[{"steps": [{"wait": 3}, {"tap": "menuPlayBtn"}, {"wait": 1}, {"solve": 1},
  {"shot": "exam.png"}, {"dump": "state.json"}]}]])
# LeakSanitizer cannot run under strace; the sanitized build's leaks are checked by its other tests.
set(ENV{ASAN_OPTIONS} detect_leaks=0)
run(strace -f -qq -e trace=%file -o ${PREFIX}/files.log
    ${PREFIX}/bin/sumtrail --headless --script play.json --data-dir ${PREFIX}/data)

file(READ ${PREFIX}/state.json state)
string(JSON solved GET "${state}" controller solveCount)
if(NOT solved EQUAL 1)
  message(FATAL_ERROR "the installed game solved ${solved} boards, not 1")
endif()
if(NOT EXISTS ${PREFIX}/exam.png)
  message(FATAL_ERROR "the installed game wrote no screenshot")
endif()
file(STRINGS ${PREFIX}/files.log opened REGEX "\"(${SOURCE_DIR}|${BUILD_DIR})[/\"]")
if(opened)
  string(REPLACE ";" "\n" opened "${opened}")
  message(FATAL_ERROR "the installed game looked into the source or build tree:\n${opened}")
endif()
file(STRINGS ${PREFIX}/files.log font REGEX "DejaVuSans.ttf")
if(NOT font)
  message(FATAL_ERROR "the installed game did not open its font")
endif()
file(REMOVE_RECURSE ${PREFIX})
