# The floor for printing the banner as a Windows x86-64 console program:
# one WriteFile of the banner's bytes to standard output and ExitProcess,
# with no C runtime at all.  The benchmark measures the Windows build
# against it, under Wine.  Its banner.txt is the golden file with CR LF
# newlines, as a Windows program writes them in text mode.
#
#   x86_64-w64-mingw32-gcc -nostdlib -e start -Wa,-I,DIR_OF_CRLF_BANNER_TXT \
#       -o floor.exe floor-windows.S -lkernel32

    .text
    .globl start
start:
    sub     $56, %rsp               # shadow space, a fifth argument, alignment
    mov     $-11, %ecx              # GetStdHandle(STD_OUTPUT_HANDLE)
    call    GetStdHandle
    mov     %rax, %rcx              # WriteFile(handle, banner, length, &written, NULL)
    lea     banner(%rip), %rdx
    mov     $banner_end - banner, %r8d
    lea     40(%rsp), %r9
    movq    $0, 32(%rsp)
    call    WriteFile
    xor     %ecx, %ecx              # ExitProcess(0)
    call    ExitProcess

    .section .rdata, "dr"
banner:
    .incbin "banner.txt"
banner_end:
