// Behaviour tests for idbanner.exe, as a Windows parent sees it, one group
// a run:
//
//   windows_test GROUP PATH\TO\idbanner.exe PATH\TO\banner.txt
//
// It runs natively on Windows, and under Wine on Linux, where it and the
// program are both Windows processes.  The Console group starts copies of
// this program as its console hosts:
//
//   windows_test --console-host CASE PATH\TO\idbanner.exe PATH\TO\banner.txt

#include "expect.h"
#include "groups.h"
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <utility>

// What a group whose every case skipped exits with (Automake's), which
// CTest takes as skipped (SKIP_RETURN_CODE).
constexpr int skipped_status = 77;

int wmain(int argc, wchar_t* argv[])
{
    const std::pair<const wchar_t*, void (*)()> groups[] = {
#define IDBANNER_GROUP(name, function) {L## #name, function},
#include "groups.def"
#undef IDBANNER_GROUP
    };
    const bool console_host_run = argc == 5 && std::wcscmp(argv[1], L"--console-host") == 0;
    if (argc != 4 && !console_host_run) {
        std::fputs("usage: windows_test GROUP IDBANNER.EXE BANNER.TXT\n", stderr);
        return 2;
    }
    program = argv[argc - 2];
    golden_path = argv[argc - 1];
    read_banner(golden_path);
    if (console_host_run) {
        return console_host(std::wcstoul(argv[2], nullptr, 10));
    }
    // Each line as it is printed, so that a run that dies shows how far it
    // got; the first says that this program started at all, which is how
    // CTest's launcher under Wine (wine-run.sh) tells a run that Wine did
    // not start.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("windows_test: %ls, on %ls\n", argv[1], program.c_str());
    for (const auto& [name, group] : groups) {
        if (std::wcscmp(name, argv[1]) == 0) {
            group();
            std::printf("%d passed, %d failed, %d skipped\n", cases_passed, cases_failed,
                        cases_skipped);
            if (cases_failed > 0) {
                return 1;
            }
            return cases_passed == 0 && cases_skipped > 0 ? skipped_status : 0;
        }
    }
    std::fprintf(stderr, "windows_test: no group %ls\n", argv[1]);
    return 2;
}
