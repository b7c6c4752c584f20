// Runs one call of the routine on a stack the caller provides.  Wine gives
// every thread at least 1 MiB whatever CreateThread asks for, so a thread
// created with a 96 KiB reservation alone would not show that the routine
// fits in one; a 96 KiB block with an inaccessible page below it does, on
// Wine and on Windows alike.
#ifndef SUBSETPICK_WIN_STACK_SWITCH_H
#define SUBSETPICK_WIN_STACK_SWITCH_H

#include "subsetpick.h"

#include <cstdint>

// stackTop: one past the highest byte of the stack; the thunk aligns it down
// to 16 bytes.  Returns the routine's result.
extern "C" int32_t subsetpickCallOnStack(void *routine, ItemBlock *block, IndexTable *indexTable,
                                         SumTable *sumTable, void *stackTop)
    __asm__("subsetpick_call_on_stack");

#if defined(__i386__)
// cdecl: routine +8, block +12, indexTable +16, sumTable +20, stackTop +24
// from EBP.  The routine is __stdcall and pops its own arguments; EBP puts
// the caller's stack back either way.
__asm__(
    ".text\n"
    ".globl subsetpick_call_on_stack\n"
    "subsetpick_call_on_stack:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  movl 24(%ebp), %esp\n"
    "  andl $-16, %esp\n"
    "  subl $4, %esp\n"
    "  pushl 20(%ebp)\n"
    "  pushl 16(%ebp)\n"
    "  pushl 12(%ebp)\n"
    "  call *8(%ebp)\n"
    "  movl %ebp, %esp\n"
    "  popl %ebp\n"
    "  ret\n");
#elif defined(__x86_64__)
// Microsoft x64: routine in RCX, block RDX, indexTable R8, sumTable R9,
// stackTop at 40(%rsp) on entry (48(%rbp) after the push).  The callee
// gets its 32 bytes of shadow space and a 16-byte aligned RSP at the call.
__asm__(
    ".text\n"
    ".globl subsetpick_call_on_stack\n"
    "subsetpick_call_on_stack:\n"
    "  pushq %rbp\n"
    "  movq %rsp, %rbp\n"
    "  movq 48(%rbp), %rsp\n"
    "  andq $-16, %rsp\n"
    "  subq $32, %rsp\n"
    "  movq %rcx, %rax\n"
    "  movq %rdx, %rcx\n"
    "  movq %r8, %rdx\n"
    "  movq %r9, %r8\n"
    "  callq *%rax\n"
    "  movq %rbp, %rsp\n"
    "  popq %rbp\n"
    "  retq\n");
#endif

#endif
