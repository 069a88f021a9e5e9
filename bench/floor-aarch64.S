// The floor for printing the banner on 64-bit ARM Linux: one write system
// call with the banner's bytes and one exit, and no C runtime at all.  The
// benchmark measures this CPU's Linux builds against it.
//
//   cc -nostdlib -static -Wa,-I,DIR_OF_BANNER_TXT -o floor floor-aarch64.S

    .text
    .globl _start
_start:
    mov     x0, #1                  // write(1, banner, length)
    adr     x1, banner
    mov     x2, #(banner_end - banner)
    mov     x8, #64
    svc     #0
    mov     x0, #0                  // exit(0)
    mov     x8, #93
    svc     #0

banner:
    .incbin "banner.txt"
banner_end:

    .section .note.GNU-stack, "", %progbits
