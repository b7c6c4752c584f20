// Calls a 32-bit export the way a Windows API caller does and records what
// a caller relies on afterwards: that the routine removed its arguments
// (ESP back where it was before the pushes) and that EBX, ESI and EDI (and
// EBP, which the thunk itself needs to return) survived.
//
// The stack can be given any alignment at the call: the 32-bit Windows ABI
// promises only 4 bytes, and hosts built with other compilers (or VBA) call
// with ESP at 4, 8 or 12 modulo 16.
#ifndef SUBSETPICK_WIN_STDCALL_PROBE_H
#define SUBSETPICK_WIN_STDCALL_PROBE_H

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

// Pushes args[count - 1] down to args[0] (each 4 bytes, so args[0] is the
// first argument) with ESP at espModulo16 modulo 16 (0, 4, 8, 12) at the
// call instruction; returns the routine's EAX.  GCC's own callers use 0.
extern "C" uint32_t stdcallProbeCall(void *routine, const uint32_t *args, uint32_t count,
                                     uint32_t espModulo16, ProbeReport *report)
    __asm__("subsetpick_stdcall_probe_call");

// cdecl arguments after the four saved registers: routine +20, args +24,
// count +28, espModulo16 +32, report +36.
__asm__(
    ".text\n"
    ".globl subsetpick_stdcall_probe_call\n"
    "subsetpick_stdcall_probe_call:\n"
    "  pushl %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl %esp, %ebp\n"
    "  movl 28(%ebp), %ecx\n"
    // ESP := (ESP rounded down to 16) + (4 count mod 16) - 32 + m, so that
    // after the count pushes it is m modulo 16 at the call.
    "  andl $-16, %esp\n"
    "  movl %ecx, %eax\n"
    "  shll $2, %eax\n"
    "  andl $15, %eax\n"
    "  addl %eax, %esp\n"
    "  subl $32, %esp\n"
    "  addl 32(%ebp), %esp\n"
    "  movl 36(%ebp), %edx\n"
    "  movl %esp, 0(%edx)\n"
    "  movl 24(%ebp), %esi\n"
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  decl %ecx\n"
    "  pushl (%esi,%ecx,4)\n"
    "  jmp 1b\n"
    "2:\n"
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
