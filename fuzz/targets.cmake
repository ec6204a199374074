# Reads the table of fuzz targets (fuzz/targets.txt) for the fuzz tree (fuzz/)
# and for the ordinary suite that replays their kept inputs (tests/fuzz/).
# Sets KELVARO_FUZZ_TARGETS, KELVARO_FUZZ_COMMON_SOURCES and, for each target
# T, KELVARO_FUZZ_<T>_EXERCISE, _SOURCES (the exercise's file first), _LIBS,
# _INCLUDES, _INPUTS, _DICTIONARY and _REAL_FILES.
set(_fuzz ${CMAKE_CURRENT_LIST_DIR})
set(_table ${_fuzz}/targets.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_table})

set(KELVARO_FUZZ_TARGETS)
set(KELVARO_FUZZ_COMMON_SOURCES ${_fuzz}/fuzz_check.cpp)

file(STRINGS ${_table} _rows REGEX "^[^#]")
foreach(_row IN LISTS _rows)
  string(STRIP "${_row}" _row)
  if(_row STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" _fields "${_row}")
  list(LENGTH _fields _count)
  if(NOT _count EQUAL 7)
    message(FATAL_ERROR "${_table}: 7 columns expected in \"${_row}\"")
  endif()
  list(GET _fields 0 _target)
  list(GET _fields 1 _exercise)
  list(GET _fields 2 _sources)
  list(GET _fields 3 _libs)
  list(GET _fields 4 _inputs)
  list(GET _fields 5 _dictionary)
  list(GET _fields 6 _real)
  if(_target IN_LIST KELVARO_FUZZ_TARGETS)
    message(FATAL_ERROR "${_table}: ${_target} is listed twice")
  endif()
  list(APPEND KELVARO_FUZZ_TARGETS ${_target})
  set(KELVARO_FUZZ_${_target}_EXERCISE ${_exercise})
  string(REPLACE "," ";" _sources "${_sources}")
  set(KELVARO_FUZZ_${_target}_SOURCES)
  set(KELVARO_FUZZ_${_target}_INCLUDES ${PROJECT_SOURCE_DIR})
  foreach(_source IN LISTS _sources)
    cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${_fuzz} NORMALIZE)
    list(APPEND KELVARO_FUZZ_${_target}_SOURCES ${_source})
  endforeach()
  list(REMOVE_DUPLICATES KELVARO_FUZZ_${_target}_INCLUDES)
  string(REPLACE "," ";" KELVARO_FUZZ_${_target}_LIBS "${_libs}")
  set(KELVARO_FUZZ_${_target}_INPUTS ${_inputs})
  if(_dictionary STREQUAL "-")
    set(KELVARO_FUZZ_${_target}_DICTIONARY "")
  else()
    set(KELVARO_FUZZ_${_target}_DICTIONARY ${_fuzz}/${_dictionary})
  endif()
  if(_real STREQUAL "-")
    set(KELVARO_FUZZ_${_target}_REAL_FILES "")
  else()
    set(KELVARO_FUZZ_${_target}_REAL_FILES ${_real})
  endif()
endforeach()

# Writes a source that defines ReaderExercises() (readers.h) with a row for
# every target of the table.
function(kelvaro_fuzz_exercise_table file)
  set(declarations "")
  set(rows "")
  foreach(target IN LISTS KELVARO_FUZZ_TARGETS)
    set(exercise ${KELVARO_FUZZ_${target}_EXERCISE})
    string(APPEND declarations "void ${exercise}(const std::uint8_t* data, std::size_t size);\n")
    string(APPEND rows "      {\"${target}\", ${exercise}, \"${KELVARO_FUZZ_${target}_REAL_FILES}\"},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT
"// Made by CMake from fuzz/targets.txt.
#include \"fuzz/readers.h\"

${declarations}
const std::vector<TReaderExercise>& ReaderExercises() {
  static const std::vector<TReaderExercise> exercises = {
${rows}  };
  return exercises;
}
" @ONLY)
endfunction()
