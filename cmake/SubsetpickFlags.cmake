# Compiler settings that the number rules depend on.  Every double addition
# and subtraction must be rounded on its own: no fused multiply-add, no
# reassociation, and no x87 80-bit intermediates on 32-bit x86.
function(subsetpick_number_flags target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math
                           -Wall -Wextra -Wpedantic)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|X86|AMD64|x86_64)$")
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    endif()
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /fp:strict /W4)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_compile_options(${target} PRIVATE /arch:SSE2)
    endif()
  endif()
endfunction()

# The fast search's sizes lowered so far that inputs small enough for the
# plain walk reach its sorted tables, its early-stop probe limit, its cut-over
# from the walk, and (with only two top totals and five buckets) the
# fallbacks behind its list of largest totals and its bucket index.  Only
# test and fuzz builds use this.
set(SUBSETPICK_FAST_SMALL_TABLE_SETTINGS
  SUBSETPICK_FAST_WALK_ITEMS=4 SUBSETPICK_FAST_LOW_BITS=4 SUBSETPICK_FAST_TABLE_ITEMS=6
  SUBSETPICK_FAST_EARLY_BUDGET=40 SUBSETPICK_FAST_TOP_TOTALS=2 SUBSETPICK_FAST_BUCKETS=5
  SUBSETPICK_FAST_VECTOR_LIMIT=64)
