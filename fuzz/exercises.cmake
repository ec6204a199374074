# The reader exercises (readers.h) that this tree can build, for the fuzz
# targets (fuzz/) and for the ordinary suite that replays their kept inputs
# (tests/fuzz/). Sets KELVARO_FUZZ_TARGETS and, for each target T,
# KELVARO_FUZZ_<T>_EXERCISE, _SOURCES, _LIBS and _INCLUDES.
set(_fuzz ${PROJECT_SOURCE_DIR}/fuzz)
set(KELVARO_FUZZ_TARGETS)
set(KELVARO_FUZZ_COMMON_SOURCES ${_fuzz}/fuzz_check.cpp)

macro(_kelvaro_exercise target exercise)
  cmake_parse_arguments(_E "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  list(APPEND KELVARO_FUZZ_TARGETS ${target})
  set(KELVARO_FUZZ_${target}_EXERCISE ${exercise})
  set(KELVARO_FUZZ_${target}_SOURCES ${_E_SOURCES})
  set(KELVARO_FUZZ_${target}_LIBS kcore ${_E_LIBS})
  set(KELVARO_FUZZ_${target}_INCLUDES ${_fuzz} ${_E_INCLUDES})
endmacro()

_kelvaro_exercise(fuzz_bitmap ExerciseBitmapReader SOURCES ${_fuzz}/bitmap_reader.cpp)
if(TARGET kjpeg)
  set(_jpeg ${_fuzz}/jpeg_inputs.cpp ${_fuzz}/jpeg_decoder_reader.cpp)
  _kelvaro_exercise(fuzz_jpeg_decoder ExerciseDecoderDefault SOURCES ${_jpeg} LIBS kjpeg ktestsupport)
  _kelvaro_exercise(fuzz_jpeg_gray ExerciseDecoderGray SOURCES ${_jpeg} LIBS kjpeg ktestsupport)
  if(EXISTS ${PROJECT_SOURCE_DIR}/jpeg/jpeg_bitmap.cpp)
    _kelvaro_exercise(fuzz_jpeg_picture ExerciseJPEGPicture
      SOURCES ${_fuzz}/jpeg_inputs.cpp ${_fuzz}/jpeg_picture_reader.cpp LIBS kjpeg ktestsupport)
  endif()
endif()
if(TARGET kimg360)
  _kelvaro_exercise(fuzz_store ExerciseStoreReader
    SOURCES ${_fuzz}/jpeg_inputs.cpp ${_fuzz}/store_reader.cpp LIBS kimg360 kjpeg ktestsupport)
endif()
_kelvaro_exercise(fuzz_cursor ExerciseCursorReader SOURCES ${_fuzz}/cursor_reader.cpp)
_kelvaro_exercise(fuzz_shape ExerciseShapeReader SOURCES ${_fuzz}/shape_reader.cpp)
