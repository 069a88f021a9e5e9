// The stack protector's canary for a MinGW-w64 runtime that has none.
// libssp's canary would load advapi32 and a crypto provider into every run.
// libssp still brings the fortified functions; their failure handler is
// here too, so its canary is never linked.
//
// The seed mixes what MSVC's CRT mixes for its /GS cookie.  It is no secret
// key, only a value an overflow cannot know, different in every process.

#include <windows.h>

#include <cstdint>

extern "C" {

// The value before seeding is the fallback of a seeding that never ran.
std::uintptr_t __stack_chk_guard = 0x2b992ddfa232U; // NOLINT: the compiler's name

// A smashed stack ends the process at once, as MSVC's /GS does: the fail-fast
// interrupt, with the stack-cookie code, and nothing that runs on that stack.
// (Not declared noreturn: the compiler has declared it already, without.)
// The compiler's name: NOLINTNEXTLINE(bugprone-reserved-identifier)
void __stack_chk_fail()
{
    // FAST_FAIL_STACK_COOKIE_CHECK_FAILURE; only an instruction can raise it.
    __asm__ volatile("int $0x29" : : "c"(2)); // NOLINT(hicpp-no-assembler)
    __builtin_unreachable();
}

// A fortified call that would overflow its buffer ends the process the same way.
// libssp's name: NOLINTNEXTLINE(bugprone-reserved-identifier)
void __chk_fail()
{
    __stack_chk_fail();
    __builtin_unreachable();
}
}

namespace
{

// Runs before main, from the C runtime's start-up, whose frames carry no
// canary; it must carry none either, since it changes the canary it would check.
__attribute__((constructor, no_stack_protector)) void seed_stack_guard()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);

    constexpr unsigned high = 32U; // where the high half of a 64-bit value starts
    auto seed = static_cast<std::uintptr_t>(now.dwHighDateTime) << high | now.dwLowDateTime;
    const auto ticks = static_cast<std::uintptr_t>(counter.QuadPart);
    seed ^= ticks << high ^ ticks;
    seed ^= static_cast<std::uintptr_t>(GetCurrentThreadId()) << high ^ GetCurrentProcessId();
    seed ^= reinterpret_cast<std::uintptr_t>(&now); // NOLINT: the stack's address is the point
    __stack_chk_guard = seed;
}

} // namespace
