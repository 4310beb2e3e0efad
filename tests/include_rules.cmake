# cmake -DSOURCE_DIR=... -P include_rules.cmake
# Each layer's include path holds its own folder alone, so "state/session.h"
# from ui/ fails to compile; a path that climbs out ("../state/session.h") or
# starts at the root would still find the file. Such includes are refused here,
# and so is the design table in the engine's analysis, which computes with the
# geometry in metres alone.
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "include[ \t]*[\"<]([^\">]*)[\">]")
      set(target "${CMAKE_MATCH_1}")
      if(target MATCHES "(^|/)\\.\\.(/|$)" OR target MATCHES "^/" OR target MATCHES "\\\\")
        file(RELATIVE_PATH where ${SOURCE_DIR} ${source})
        string(APPEND faults "  ${where}: ${line}\n")
      endif()
      if(target STREQUAL "engine/design.h" AND source MATCHES "/engine/[^/]*$" AND NOT source MATCHES "/design\\.(h|cpp)$")
        file(RELATIVE_PATH where ${SOURCE_DIR} ${source})
        string(APPEND faults "  ${where}: ${line} (the analysis takes engine/geometry.h)\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that climb out of their layer's include path or reach past it:\n${faults}")
endif()
