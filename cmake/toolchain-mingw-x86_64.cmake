# 64-bit Windows with Debian's MinGW-w64; the tests run under the 64-bit
# Wine loader.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SUBSETPICK_MINGW_TRIPLE x86_64-w64-mingw32)
set(SUBSETPICK_WINE_BITS 64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
