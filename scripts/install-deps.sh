#!/usr/bin/env bash
# Installs, from Debian's packages, what the named stages need and the
# machine lacks.  Does nothing when everything is there.
set -euo pipefail

need=()
add() { dpkg -s "$1" >/dev/null 2>&1 || need+=("$1"); }

add cmake; add g++; add make; add libgtest-dev; add pkg-config
for stage in "$@"; do
  case "$stage" in
    sanitize) add valgrind ;;  # GCC's sanitizers come with g++
    fuzz) add clang; add libclang-rt-14-dev ;;
    bench) add libbenchmark-dev ;;
    cross)
      add g++-aarch64-linux-gnu; add g++-s390x-linux-gnu; add g++-i686-linux-gnu
      add qemu-user; add emscripten; add nodejs ;;
    windows)
      add g++-mingw-w64-i686-win32; add g++-mingw-w64-x86-64-win32
      add wine; add wine64; add wine32:i386; add python3-pefile; add zip
      add llvm ;;  # llvm-dlltool, llvm-nm, llvm-readobj: the import libraries
  esac
done

if [[ ${#need[@]} -gt 0 ]]; then
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO=sudo
  if printf '%s\n' "${need[@]}" | grep ':i386$' >/dev/null; then
    $SUDO dpkg --add-architecture i386
  fi
  echo "installing: ${need[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
