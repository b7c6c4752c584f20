# The routine's code and the compiler settings its arithmetic depends on,
# in one place: the library, the tests, the fuzzer, the benchmark and the
# install check's consumer all take them from here.
get_filename_component(SUBSETPICK_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The routine's sources, all but the export (src/subsetpick.cpp).
set(SUBSETPICK_CORE_SOURCES
  src/item_list.cpp
  src/search_walk.cpp
  src/search/search_fast.cpp
  src/search/finite_items.cpp
  src/search/total_steps.cpp
  src/search/thresholds.cpp
  src/search/low_tables.cpp
  src/search/decimal_grid.cpp
  src/search/decimal_errors.cpp
  src/search/word_queries.cpp
  src/search/first_words.cpp
  src/search/top_totals.cpp
  src/search/top_pass_inexact.cpp
  src/search/top_pass_raise.cpp
  src/search/top_pass_stretches.cpp
  src/search/top_items_left_out.cpp
  src/search/top_totals_answers.cpp
  src/search/top_totals_entries.cpp
  src/search/count_vectors.cpp
  src/search/infinities.cpp
  src/search/small_item_split.cpp
  src/search/split_admission.cpp
  src/search/split_combos.cpp
  src/search/split_words.cpp
  src/search/split_queries.cpp
  src/search/split_remainder.cpp
  src/search/split_ask.cpp
  src/result_tables.cpp
  src/select_subsets.cpp
  src/fp_environment.cpp)

# The plain walk: the reference the fuzzer keeps out of its instrumentation.
set(SUBSETPICK_WALK_SOURCE src/search_walk.cpp)

# The fast search's sizes lowered so far that inputs small enough for the
# plain walk reach its sorted tables, its early-stop probe limit, its cut-over
# from the walk, and (with only two top totals and five buckets) the
# fallbacks behind its list of largest totals and its bucket index.  Only
# test and fuzz builds use this.
set(SUBSETPICK_FAST_SMALL_TABLE_SETTINGS
  SUBSETPICK_FAST_WALK_ITEMS=4 SUBSETPICK_FAST_LOW_BITS=4 SUBSETPICK_FAST_TABLE_ITEMS=6
  SUBSETPICK_FAST_EARLY_BUDGET=40 SUBSETPICK_FAST_TOP_TOTALS=2 SUBSETPICK_FAST_BUCKETS=5
  SUBSETPICK_FAST_VECTOR_LIMIT=64 SUBSETPICK_FAST_DIRECT_SCAN=2 SUBSETPICK_FAST_TOP_SCAN=2
  SUBSETPICK_FAST_NEAR_GRID_BUDGET=24 SUBSETPICK_FAST_RAISED_WORDS_BUDGET=12
  SUBSETPICK_FAST_RAISED_WORDS_SHARE=64 SUBSETPICK_FAST_TOP_PROBE=8
  SUBSETPICK_FAST_NARROW_LIST_NODES=4)

# ---------------------------------------------------------------- number flags
# Every double addition and subtraction must be rounded on its own: no fused
# multiply-add, no reassociation, and no x87 80-bit intermediates.  Whether
# x87 arithmetic is in play is asked of the compiler itself (what it
# predefines for its real target), not of CMAKE_SYSTEM_PROCESSOR, which a
# toolchain file may set to anything (Emscripten says "x86").
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

set(SUBSETPICK_NUMBER_FLAGS "")
set(SUBSETPICK_WARNING_FLAGS "")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(SUBSETPICK_NUMBER_FLAGS -ffp-contract=off -fno-fast-math)
  set(SUBSETPICK_WARNING_FLAGS -Wall -Wextra -Wpedantic)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([=[
#if defined(__i386__) && !defined(__x86_64__)
#error 32-bit x86
#endif
int main() { return 0; }
]=] SUBSETPICK_TARGET_NOT_X86_32)
  cmake_pop_check_state()
  if(NOT SUBSETPICK_TARGET_NOT_X86_32)
    list(APPEND SUBSETPICK_NUMBER_FLAGS -msse2 -mfpmath=sse)
  endif()
elseif(MSVC)
  set(SUBSETPICK_NUMBER_FLAGS /fp:strict)
  set(SUBSETPICK_WARNING_FLAGS /W4)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    list(APPEND SUBSETPICK_NUMBER_FLAGS /arch:SSE2)
  endif()
endif()

# With those flags the compiler must really do plain double arithmetic; the
# same test sits in the sources (plain_double_arithmetic.h), so a build made
# some other way stops there instead.
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_QUIET ON)
string(REPLACE ";" " " CMAKE_REQUIRED_FLAGS "${SUBSETPICK_NUMBER_FLAGS}")
set(CMAKE_REQUIRED_INCLUDES ${SUBSETPICK_SOURCE_DIR}/src)
check_cxx_source_compiles([=[
#include "plain_double_arithmetic.h"
int main() { return 0; }
]=] SUBSETPICK_PLAIN_DOUBLE_ARITHMETIC)
cmake_pop_check_state()
if(NOT SUBSETPICK_PLAIN_DOUBLE_ARITHMETIC)
  # Not kept, so that the next configure (with other flags) asks again.
  unset(SUBSETPICK_PLAIN_DOUBLE_ARITHMETIC CACHE)
  message(FATAL_ERROR "The C++ compiler (${CMAKE_CXX_COMPILER}) does not do plain IEEE double "
    "arithmetic with the flags '${SUBSETPICK_NUMBER_FLAGS}'; see src/plain_double_arithmetic.h")
endif()

# Gives a target the number flags (and the warnings).
function(subsetpick_number_flags target)
  target_compile_options(${target} PRIVATE ${SUBSETPICK_NUMBER_FLAGS} ${SUBSETPICK_WARNING_FLAGS})
endfunction()

# ---------------------------------------------------------------- core variants
# subsetpick_add_core(<name> [SMALL_TABLES] [WITH_EXPORT] [INSTRUMENT <flags>...])
#
# An object library <name> of the routine's sources with the number flags.
# Link it (target_link_libraries) to take its objects, include directories
# and settings; the shipped library takes $<TARGET_OBJECTS:...> instead, so
# that the installed package names no internal target.
#   SMALL_TABLES  the fast search's lowered sizes (tests and fuzzing only);
#   WITH_EXPORT   also the export itself, for a static test build of the
#                 whole routine (the shipped library adds it on its own);
#   INSTRUMENT    extra compile and link flags for everything but the plain
#                 walk (the fuzzer's coverage and sanitizers: the walk is
#                 the reference, and built plain it costs a tenth as much).
#                 The walk then sits in <name>_walk, which <name> brings in.
# Sanitizers for a whole build come from SUBSETPICK_SANITIZE, which applies
# to every target of the tree, these included.
function(subsetpick_add_core name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SMALL_TABLES;WITH_EXPORT" "" "INSTRUMENT")
  set(sources ${SUBSETPICK_CORE_SOURCES})
  if(arg_WITH_EXPORT)
    list(APPEND sources src/subsetpick.cpp)
  endif()
  set(parts ${name})
  if(arg_INSTRUMENT)
    list(REMOVE_ITEM sources ${SUBSETPICK_WALK_SOURCE})
    list(APPEND parts ${name}_walk)
    add_library(${name}_walk OBJECT ${SUBSETPICK_SOURCE_DIR}/${SUBSETPICK_WALK_SOURCE})
  endif()
  list(TRANSFORM sources PREPEND ${SUBSETPICK_SOURCE_DIR}/)
  add_library(${name} OBJECT ${sources})
  foreach(part IN LISTS parts)
    target_include_directories(${part} PUBLIC
      ${SUBSETPICK_SOURCE_DIR}/include ${SUBSETPICK_SOURCE_DIR}/src)
    target_compile_definitions(${part} PRIVATE SUBSETPICK_BUILDING)
    if(arg_WITH_EXPORT)
      target_compile_definitions(${part} PUBLIC SUBSETPICK_STATIC)
    endif()
    if(arg_SMALL_TABLES)
      target_compile_definitions(${part} PUBLIC ${SUBSETPICK_FAST_SMALL_TABLE_SETTINGS})
    endif()
    set_target_properties(${part} PROPERTIES
      POSITION_INDEPENDENT_CODE ON
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON)
    subsetpick_number_flags(${part})
  endforeach()
  if(arg_INSTRUMENT)
    target_compile_options(${name} PRIVATE ${arg_INSTRUMENT})
    target_link_options(${name} INTERFACE ${arg_INSTRUMENT})
    target_sources(${name} INTERFACE $<TARGET_OBJECTS:${name}_walk>)
  endif()
endfunction()
