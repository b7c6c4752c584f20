#!/usr/bin/env bash
# Memory and thread checks of the native build:
#   1. AddressSanitizer + UndefinedBehaviorSanitizer over the whole native
#      test suite (preset sanitize);
#   2. ThreadSanitizer over the thread test (preset tsan);
#   3. valgrind memcheck over the main test executable and the guard-zone
#      test of the ordinary native build.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc 2>/dev/null || echo 4)

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
echo "sanitize: address+undefined suite passed (${SECONDS}s)"

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target subsetpick_test_threads
./build/tsan/tests/subsetpick_test_threads
echo "sanitize: thread test under ThreadSanitizer passed (${SECONDS}s)"

cmake --preset native
cmake --build --preset native -j "$jobs" --target subsetpick_tests subsetpick_test_memory_guards
for exe in subsetpick_tests subsetpick_test_memory_guards; do
  valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --quiet "./build/native/tests/${exe}" --gtest_brief=1
done
echo "sanitize: valgrind memcheck passed (${SECONDS}s)"
