# IBM Z Linux (big-endian) with Debian's cross compiler; the tests run
# under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(SUBSETPICK_CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
