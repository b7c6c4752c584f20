// Calls the 32-bit export the way a Windows API caller does and records
// what a caller relies on afterwards: that the routine removed its 12 bytes
// of arguments (ESP back where it was before the pushes) and that EBX, ESI
// and EDI (and EBP, which the thunk itself needs to return) survived.
//
// The stack can be given any alignment at the call: the 32-bit Windows ABI
// promises only 4 bytes, and hosts built with other compilers (or VBA) call
// with ESP at 4, 8 or 12 modulo 16.
#ifndef SUBSETPICK_WIN_STDCALL_PROBE_H
#define SUBSETPICK_WIN_STDCALL_PROBE_H

#include "subsetpick.h"

#include <cstdint>

#if defined(__i386__)

struct ProbeReport {
    uint32_t espBeforePushes;
    uint32_t espAfterReturn;
    uint32_t ebx, esi, edi;  // after the call; the thunk loads the values below
};

constexpr uint32_t kProbeEbx = 0x0BADB0B1u;
constexpr uint32_t kProbeEsi = 0x5E5E5E5Eu;
constexpr uint32_t kProbeEdi = 0x0D1D1D1Du;

// espModulo16: ESP modulo 16 right before the call instruction (0, 4, 8, 12);
// GCC's own callers use 0.
extern "C" int32_t subsetpickProbeCall(void *routine, ItemBlock *block, IndexTable *indexTable,
                                       SumTable *sumTable, ProbeReport *report,
                                       uint32_t espModulo16) __asm__("subsetpick_probe_call");

// Arguments (cdecl) after the four saved registers: routine +20, block +24,
// indexTable +28, sumTable +32, report +36, espModulo16 +40.
__asm__(
    ".text\n"
    ".globl subsetpick_probe_call\n"
    "subsetpick_probe_call:\n"
    "  pushl %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl %esp, %ebp\n"
    // ESP := 16k - 20 + m, so that after the three 4-byte pushes it is
    // 16k - 32 + m, i.e. m modulo 16, at the call.
    "  andl $-16, %esp\n"
    "  subl $20, %esp\n"
    "  addl 40(%ebp), %esp\n"
    "  movl 36(%ebp), %edx\n"
    "  movl %esp, 0(%edx)\n"
    "  pushl 32(%ebp)\n"
    "  pushl 28(%ebp)\n"
    "  pushl 24(%ebp)\n"
    "  movl $0x0BADB0B1, %ebx\n"
    "  movl $0x5E5E5E5E, %esi\n"
    "  movl $0x0D1D1D1D, %edi\n"
    "  call *20(%ebp)\n"
    "  movl 36(%ebp), %edx\n"
    "  movl %esp, 4(%edx)\n"
    "  movl %ebx, 8(%edx)\n"
    "  movl %esi, 12(%edx)\n"
    "  movl %edi, 16(%edx)\n"
    // Whatever the routine did to ESP, the thunk returns cleanly.
    "  movl %ebp, %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");

#endif

#endif
