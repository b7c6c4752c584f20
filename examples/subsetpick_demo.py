"""Calling subsetpick.dll from Python on Windows with ctypes.

32-bit Python loads the 32-bit module and must use WinDLL (the routine is
__stdcall); 64-bit Python loads the 64-bit module, where WinDLL and CDLL
are the same thing.
"""
import ctypes
import os

dll = ctypes.WinDLL(os.path.join(os.path.dirname(os.path.abspath(__file__)), "subsetpick.dll"))
subsetpick = dll.subsetpick
subsetpick.argtypes = [ctypes.POINTER(ctypes.c_float),   # block: 33 floats
                       ctypes.POINTER(ctypes.c_int32),   # indexTable: 160 int32
                       ctypes.POINTER(ctypes.c_float)]   # sumTable: 5 floats
subsetpick.restype = ctypes.c_int32

block = (ctypes.c_float * 33)()        # items in 0..31, the target always in 32
index_table = (ctypes.c_int32 * 160)() # five rows of 32 labels
sum_table = (ctypes.c_float * 5)()     # one total per row

for i, amount in enumerate([30, 10, 25, 12.5, 8, 40]):
    block[i] = amount                  # block[6] stays 0: it ends the list
block[32] = 50

subsetpick(block, index_table, sum_table)

# Row s: 1-based positions in the order given above, then zeros.
for s in range(5):
    row = index_table[32 * s:32 * s + 32]
    labels = row[:row.index(0)] if 0 in row else row
    print("total %g: %s" % (sum_table[s], " ".join(map(str, labels))))
# total 50: 2 6 / total 48: 5 6 / total 48: 1 2 5 / total 47.5: 2 3 4 / total 45.5: 3 4 5
