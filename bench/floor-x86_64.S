# The floor for printing the banner on x86-64 Linux: one write system call
# with the banner's bytes and one exit, and no C runtime at all.  The
# benchmark measures this CPU's Linux builds against it.
#
#   cc -nostdlib -static -Wa,-I,DIR_OF_BANNER_TXT -o floor floor-x86_64.S

    .text
    .globl _start
_start:
    mov     $1, %eax                # write(1, banner, length)
    mov     $1, %edi
    lea     banner(%rip), %rsi
    mov     $banner_end - banner, %edx
    syscall
    mov     $60, %eax               # exit(0)
    xor     %edi, %edi
    syscall

    .section .rodata
banner:
    .incbin "banner.txt"
banner_end:

    .section .note.GNU-stack, "", @progbits
