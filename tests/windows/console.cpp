// The Console group: the console, as a user sees it.  A console shows a bare
// LF as it shows CR LF, so the newline bytes stay the pipe and file cases' to
// check; here it is every row of the screen, and where the cursor is left.
//
// A process started with CREATE_NO_WINDOW gets a console of its own, which
// needs no display (Wine backs it with a headless conhost).  There a copy of
// this program, the console host, runs idbanner on a fresh screen buffer
// after the case's earlier output, and compares the screen with what it
// must show.

#include "expect.h"
#include "groups.h"
#include "harness.h"
#include "process.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

struct ConsoleCase {
    const char* name;
    int earlier_rows; // rows of earlier output; -1: all but the last row
};

// The console host's exit code when it has no console to test in, which
// console() takes as a host that did not start, and starts again: as often
// as the runner starts a child again (start_attempts), and never once the
// case has run.
constexpr int no_console = 3;

constexpr std::array<ConsoleCase, 3> console_cases{{
    {"above the screen's last row", 0},
    {"below earlier output", 2},
    {"on the last row, so that the screen scrolls", -1},
}};

// One row of the screen, without the spaces that fill it out.
std::string screen_row(HANDLE screen, SHORT width, SHORT row)
{
    std::vector<wchar_t> cells(static_cast<std::size_t>(width));
    DWORD got = 0;
    if (!ReadConsoleOutputCharacterW(screen, cells.data(), static_cast<DWORD>(width), {0, row},
                                     &got)) {
        setup_failed("ReadConsoleOutputCharacterW");
    }
    std::string text;
    for (DWORD n = 0; n < got; ++n) {
        text += cells[n] < 0x80 ? static_cast<char>(cells[n]) : '?';
    }
    return text.erase(text.find_last_not_of(' ') + 1);
}

} // namespace

int console_host(unsigned long index)
{
    if (index >= console_cases.size()) {
        return 2;
    }
    const ConsoleCase& how = console_cases.at(index);
    const Handle screen(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                                  CONSOLE_TEXTMODE_BUFFER, nullptr));
    if (screen.get() == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_HANDLE) {
        // No console at all: the process that hosts it (Wine's conhost)
        // did not start, and this one was started without it.
        std::printf("test set-up failed: no console of its own (error %lu)\n", GetLastError());
        return no_console;
    }
    if (screen.get() == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(screen.get())) {
        setup_failed("a screen buffer of the console's own");
    }
    // A small screen, so that the scrolling case has few rows to fill; where
    // the console keeps its size, that size serves too.
    const SMALL_RECT window{0, 0, 79, 24};
    if (SetConsoleWindowInfo(screen.get(), TRUE, &window)) {
        SetConsoleScreenBufferSize(screen.get(), {80, 25});
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen.get(), &info)) {
        setup_failed("GetConsoleScreenBufferInfo");
    }
    const SHORT width = info.dwSize.X;
    const SHORT height = info.dwSize.Y;

    std::vector<std::string> rows;
    const int earlier = how.earlier_rows < 0 ? height - 1 : how.earlier_rows;
    for (int n = 1; n <= earlier; ++n) {
        rows.push_back("earlier output " + std::to_string(n));
        const std::string line = rows.back() + "\r\n";
        DWORD wrote = 0;
        if (!WriteConsoleA(screen.get(), line.data(), static_cast<DWORD>(line.size()), &wrote,
                           nullptr)) {
            setup_failed("WriteConsoleA");
        }
    }
    const Handle input(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                   0, nullptr));
    if (input.get() == INVALID_HANDLE_VALUE) {
        setup_failed("CONIN$");
    }

    Run in_console;
    in_console.input = input.get();
    in_console.output = screen.get();
    in_console.error = screen.get();
    const Result result = run(in_console);

    // What the screen must show: the earlier rows, the banner's lines, then
    // the empty row that the cursor has moved to; the rows that scrolled
    // off the top are gone, and the rest of the screen is empty.
    for (const std::string& line : banner_lines()) {
        rows.push_back(line);
    }
    rows.emplace_back();
    auto cursor_row = static_cast<SHORT>(rows.size() - 1);
    if (rows.size() > static_cast<std::size_t>(height)) {
        rows.erase(rows.begin(), rows.end() - height);
        cursor_row = static_cast<SHORT>(height - 1);
    }
    rows.resize(static_cast<std::size_t>(height));

    Case c(std::string("console: ") + how.name);
    c.equal("exit code", result.exit_code, 0);
    for (SHORT row = 0; row < height; ++row) {
        const std::string what = "screen row " + std::to_string(row);
        c.equal(what.c_str(), screen_row(screen.get(), width, row),
                rows[static_cast<std::size_t>(row)]);
    }
    if (!GetConsoleScreenBufferInfo(screen.get(), &info)) {
        setup_failed("GetConsoleScreenBufferInfo");
    }
    c.equal("cursor column", static_cast<unsigned long long>(info.dwCursorPosition.X), 0);
    c.equal("cursor row", static_cast<unsigned long long>(info.dwCursorPosition.Y),
            static_cast<unsigned long long>(cursor_row));
    return c.ok() ? 0 : 1;
}

void console()
{
    wchar_t self[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) {
        setup_failed("GetModuleFileNameW");
    }
    unsigned long index = 0;
    for (const ConsoleCase& how : console_cases) {
        Case c(std::string("console: ") + how.name);
        Run host;
        host.executable = self;
        host.command_line = quoted(self) + L" --console-host " + std::to_wstring(index++) + L" " +
                            quoted(program) + L" " + quoted(golden_path);
        host.flags = CREATE_NO_WINDOW;
        Result result = run(host);
        for (int attempt = 2; result.exit_code == no_console && attempt <= start_attempts;
             ++attempt) {
            std::printf("  the console host got no console; attempt %d of %d\n", attempt,
                        start_attempts);
            result = run(host);
        }
        // The host's report, indented under this case.
        const std::string said = result.out + result.err;
        std::size_t start = 0;
        for (std::size_t end = said.find('\n'); end != std::string::npos;
             end = said.find('\n', start)) {
            std::printf("    %s\n", said.substr(start, end - start).c_str());
            start = end + 1;
        }
        c.equal("the console host's exit code", result.exit_code, 0);
    }
}
