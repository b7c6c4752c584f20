# WebAssembly with Debian's emscripten; the tests run under node, which
# Emscripten's own file sets as the emulator.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# One .js file with the module inside, so node needs nothing beside it.
# -O0 at the link step only (the objects are optimised): the link-time JS
# optimiser of Debian's emscripten needs the acorn module, which is not
# packaged.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sSINGLE_FILE=1 -O0")
