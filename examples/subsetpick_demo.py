"""Calling subsetpick.dll from Python on Windows with ctypes.

32-bit Python loads the 32-bit module and must use WinDLL (the routine is
__stdcall); 64-bit Python loads the 64-bit module, where WinDLL and CDLL
are the same thing.
"""
import ctypes
import os

# The sizes fixed by subsetpick.h.
MAX_ITEMS = 32       # SUBSETPICK_MAX_ITEMS
BLOCK_LENGTH = 33    # SUBSETPICK_BLOCK_LENGTH
TARGET_INDEX = 32    # SUBSETPICK_TARGET_INDEX
ROWS = 5             # SUBSETPICK_ROWS
ROW_ENTRIES = 32     # SUBSETPICK_ROW_ENTRIES
INDEX_ENTRIES = 160  # SUBSETPICK_INDEX_ENTRIES

dll = ctypes.WinDLL(os.path.join(os.path.dirname(os.path.abspath(__file__)), "subsetpick.dll"))
subsetpick = dll.subsetpick
subsetpick.argtypes = [ctypes.POINTER(ctypes.c_float),   # block: 33 floats
                       ctypes.POINTER(ctypes.c_int32),   # indexTable: 160 int32
                       ctypes.POINTER(ctypes.c_float)]   # sumTable: 5 floats
subsetpick.restype = ctypes.c_int32

block = (ctypes.c_float * BLOCK_LENGTH)()          # amounts first, the target last
index_table = (ctypes.c_int32 * INDEX_ENTRIES)()  # five rows of 32 labels
sum_table = (ctypes.c_float * ROWS)()             # one total per row

amounts = [30, 10, 25, 12.5, 8, 40]
assert len(amounts) <= MAX_ITEMS
for i, amount in enumerate(amounts):
    block[i] = amount                  # block[6] stays 0: it ends the list
block[TARGET_INDEX] = 50

subsetpick(block, index_table, sum_table)

# Row s: 1-based positions in the order given above, then zeros.
for s in range(ROWS):
    row = index_table[ROW_ENTRIES * s:ROW_ENTRIES * (s + 1)]
    labels = row[:row.index(0)] if 0 in row else row
    print("total %g: %s" % (sum_table[s], " ".join(map(str, labels))))
# total 50: 2 6 / total 48: 5 6 / total 48: 1 2 5 / total 47.5: 2 3 4 / total 45.5: 3 4 5
