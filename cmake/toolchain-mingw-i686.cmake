# 32-bit Windows with Debian's MinGW-w64; the tests run under the 32-bit
# Wine loader.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SUBSETPICK_MINGW_TRIPLE i686-w64-mingw32)
set(SUBSETPICK_WINE_BITS 32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
