# 64-bit Arm Linux with Debian's cross compiler; the tests run under
# qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SUBSETPICK_CROSS_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
