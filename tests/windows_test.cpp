// Behaviour tests for idbanner.exe, as a Windows parent sees it.
//
// Every case starts the program with CreateProcessW and the standard handles
// that a Windows parent (cmd, PowerShell, a build tool) can give it, and
// compares what it writes with the golden banner byte for byte, in its CRLF
// form.  CTest runs one group at a time:
//
//   windows_test GROUP PATH\TO\idbanner.exe PATH\TO\banner.txt
//
// It runs natively on Windows, and under Wine on Linux, where it and the
// program are both Windows processes.  The Console group starts a copy of
// itself in a console of its own (windows_test --console-host CASE ...),
// which runs the program there and reads the screen back.

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// No run should come near this: the program never waits for anything, so a
// run that reaches it has hung.  It is generous for a slow emulator.
constexpr DWORD timeout_ms = 30000;

std::wstring program;
std::string banner; // the golden banner with CRLF newlines
int passed = 0;
int failed = 0;

std::string printable(const std::string& bytes)
{
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
    }
    return shown;
}

// Checks one fact of a case and reports it: "ok" lines for the log, "FAIL"
// lines with both sides for a failure.
class Case
{
  public:
    explicit Case(std::string name) : name_(std::move(name)) {}
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;
    ~Case()
    {
        std::printf("%s %s\n", ok_ ? "ok  " : "FAIL", name_.c_str());
        ++(ok_ ? passed : failed);
    }

    void equal(const char* what, const std::string& got, const std::string& expected)
    {
        if (got != expected) {
            report(what, "\"" + printable(got) + "\"", "\"" + printable(expected) + "\"");
        }
    }

    void equal(const char* what, unsigned long long got, unsigned long long expected)
    {
        if (got != expected) {
            report(what, std::to_string(got), std::to_string(expected));
        }
    }

    bool ok() const { return ok_; }

    void check(const char* what, bool fact)
    {
        if (!fact) {
            report(what, "false", "true");
        }
    }

  private:
    void report(const char* what, const std::string& got, const std::string& expected)
    {
        std::printf("  %s: %s: got %s, expected %s\n", name_.c_str(), what, got.c_str(),
                    expected.c_str());
        ok_ = false;
    }

    std::string name_;
    bool ok_ = true;
};

[[noreturn]] void setup_failed(const char* what)
{
    std::printf("test set-up failed: %s (error %lu)\n", what, GetLastError());
    std::exit(2);
}

// A handle that closes itself.
class Handle
{
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Handle() { close(); }

    HANDLE get() const { return handle_; }
    void close()
    {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

  private:
    HANDLE handle_ = nullptr;
};

SECURITY_ATTRIBUTES inheritable{static_cast<DWORD>(sizeof(SECURITY_ATTRIBUTES)), nullptr, TRUE};

struct Pipe {
    Handle read;
    Handle write;
};

// A pipe whose two ends the child may inherit; the parent's own end is made
// private by the caller, with make_private().
Pipe make_pipe()
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inheritable, 0)) {
        setup_failed("CreatePipe");
    }
    return {Handle(read), Handle(write)};
}

void make_private(const Handle& handle)
{
    if (!SetHandleInformation(handle.get(), HANDLE_FLAG_INHERIT, 0)) {
        setup_failed("SetHandleInformation");
    }
}

std::string read_all(HANDLE handle)
{
    std::string data;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(handle, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        data.append(chunk, got);
    }
    return data;
}

void write_all(HANDLE handle, const std::string& data)
{
    DWORD wrote = 0;
    if (!WriteFile(handle, data.data(), static_cast<DWORD>(data.size()), &wrote, nullptr) ||
        wrote != data.size()) {
        setup_failed("WriteFile");
    }
}

Handle open_file(const std::wstring& path, DWORD access, DWORD disposition)
{
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setup_failed("CreateFileW");
    }
    return Handle(handle);
}

// A file of the test's own in the temporary directory, removed afterwards.
class ScratchFile
{
  public:
    explicit ScratchFile(const std::string& content = "")
    {
        wchar_t directory[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, directory) == 0 ||
            GetTempFileNameW(directory, L"idb", 0, name) == 0) {
            setup_failed("GetTempFileNameW");
        }
        path_ = name;
        write_all(open_file(path_, GENERIC_WRITE, CREATE_ALWAYS).get(), content);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() { DeleteFileW(path_.c_str()); }

    const std::wstring& path() const { return path_; }
    std::string content() const
    {
        return read_all(open_file(path_, GENERIC_READ, OPEN_EXISTING).get());
    }

  private:
    std::wstring path_;
};

std::wstring quoted_program() { return L"\"" + program + L"\""; }

struct Run {
    // The child's standard handles: nullptr gives it none.  Standard output
    // and standard error are pipes that the run reads unless the case gives
    // its own.
    HANDLE input = nullptr;
    std::optional<HANDLE> output;
    std::optional<HANDLE> error;
    std::wstring command_line = quoted_program();
    const wchar_t* environment = nullptr; // a CREATE_UNICODE_ENVIRONMENT block, or inherit
};

struct Result {
    unsigned long exit_code = 0;
    std::string out;
    std::string err;
};

Result run(const Run& how)
{
    Pipe out = make_pipe();
    Pipe err = make_pipe();
    make_private(out.read);
    make_private(err.read);

    STARTUPINFOW startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = how.input;
    startup.hStdOutput = how.output ? *how.output : out.write.get();
    startup.hStdError = how.error ? *how.error : err.write.get();

    // CreateProcessW may write to the command line, so it gets a copy.
    std::vector<wchar_t> command_line(how.command_line.begin(), how.command_line.end());
    command_line.push_back(L'\0');
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT,
                        const_cast<wchar_t*>(how.environment), // NOLINT: the API is not const
                        nullptr, &startup, &process)) {
        setup_failed("CreateProcessW");
    }
    const Handle child(process.hProcess);
    CloseHandle(process.hThread);
    // Only the child holds the write ends now, so reading ends with its exit.
    out.write.close();
    err.write.close();

    Result result;
    if (WaitForSingleObject(child.get(), timeout_ms) != WAIT_OBJECT_0) {
        TerminateProcess(child.get(), 99);
        std::printf("  the program did not end within %lu ms\n", timeout_ms);
        result.exit_code = 99;
        return result;
    }
    DWORD exit_code = 0;
    GetExitCodeProcess(child.get(), &exit_code);
    result.exit_code = exit_code;
    result.out = read_all(out.read.get());
    result.err = read_all(err.read.get());
    return result;
}

// A run whose standard output is the given handle, which the run does not read.
Result run_into(HANDLE output)
{
    Run how;
    how.output = output;
    return run(how);
}

void expect_success(Case& c, const Result& result)
{
    c.equal("standard error", result.err, "");
    c.equal("exit code", result.exit_code, 0);
}

void expect_banner(Case& c, const Result& result)
{
    c.equal("standard output", result.out, banner);
    expect_success(c, result);
}

// Status 1 and exactly one CRLF-terminated line on stderr.  Where the error is
// known, the line is known too: the C runtime's own text for it, as strerror
// of this program, built with the same toolchain, gives it.
void expect_write_error(Case& c, const Result& result, std::optional<int> error)
{
    const std::string prefix = "idbanner: write error: ";
    if (error) {
        c.equal("standard error", result.err, prefix + std::strerror(*error) + "\r\n");
    } else {
        const std::string& err = result.err;
        const bool one_line = err.size() > prefix.size() + 2 && err.rfind(prefix, 0) == 0 &&
                              err.find('\n') == err.size() - 1 &&
                              err.compare(err.size() - 2, 2, "\r\n") == 0;
        if (!one_line) {
            c.equal("standard error", err, prefix + "(the C runtime's text for it)\r\n");
        }
    }
    c.equal("exit code", result.exit_code, 1);
}

void plain_run()
{
    Case c("a plain run writes the banner and succeeds");
    expect_banner(c, run({}));
}

void command_line()
{
    // Windows gives a program its command line as one string, which the C
    // runtime splits into arguments; CreateProcessW takes at most 32,767
    // characters, the terminating NUL included.
    const std::wstring p = quoted_program();
    std::wstring many = p;
    for (int n = 0; n < 5000; ++n) {
        many += L" " + std::to_wstring(n);
    }
    std::wstring longest = p + L" ";
    longest.append(32766 - longest.size(), L'x');
    const std::pair<const char*, std::wstring> cases[] = {
        {"help and version options", p + L" --help --version -h -V -? /? /h"},
        {"quotes and backslashes",
         p + LR"( "a \"quoted\" word" back\\slash\ "trailing\\" \\\"x "unbalanced)"},
        {"empty arguments", p + L" \"\" \"\""},
        {"file names", p + L" banner.txt C:\\Windows\\win.ini no\\such\\file * ?"},
        {"shell characters", p + L" ^& | < > %PATH% !x! ( )"},
        {"format directives", p + L" %s%s%n %d {}"},
        {"non-ASCII text", p + L" Gr\u00fc\u00dfe \u65e5\u672c\u8a9e \U0001F600"},
        {"thousands of arguments", many},
        {"the longest command line", longest},
        {"an empty command line", L""},
        {"a program name that is not the program's", L"other.exe --help"},
    };
    for (const auto& [name, line] : cases) {
        Case c(std::string("command line: ") + name);
        Run how;
        how.command_line = line;
        expect_banner(c, run(how));
    }
}

// An environment block: NUL-terminated NAME=value strings, then one more NUL
// (two in all when there is no variable).
std::wstring environment_block(const std::vector<std::wstring>& variables)
{
    std::wstring block;
    for (const auto& variable : variables) {
        block += variable + L'\0';
    }
    if (block.empty()) {
        block += L'\0';
    }
    return block + L'\0';
}

void environment()
{
    const std::pair<const char*, std::vector<std::wstring>> cases[] = {
        {"empty", {}},
        {"unusual locale", {L"LANG=tr_TR.UTF-8", L"LC_ALL=xx_XX.bogus"}},
        {"odd variables",
         {L"TERM=dumb", L"COLUMNS=5", L"TZ=XYZ-14", L"PATH=", L"COMSPEC=nothing.exe"}},
    };
    for (const auto& [name, variables] : cases) {
        Case c(std::string("environment: ") + name);
        const std::wstring block = environment_block(variables);
        Run how;
        how.environment = block.c_str();
        expect_banner(c, run(how));
    }
}

void standard_input()
{
    {
        Case c("standard input: none");
        expect_banner(c, run({}));
    }
    {
        Case c("standard input: the NUL device");
        const Handle nul = open_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
        Run how;
        how.input = nul.get();
        expect_banner(c, run(how));
    }
    {
        Case c("standard input: a pipe at end of file");
        Pipe in = make_pipe();
        in.write.close();
        Run how;
        how.input = in.read.get();
        expect_banner(c, run(how));
    }
    {
        Case c("standard input: an idle pipe is neither waited for nor read");
        Pipe in = make_pipe();
        make_private(in.write);
        write_all(in.write.get(), "waiting\r\n");
        Run how;
        how.input = in.read.get();
        expect_banner(c, run(how));
        in.write.close();
        c.equal("the pending input", read_all(in.read.get()), "waiting\r\n");
    }
    {
        Case c("standard input: a file is not read");
        const ScratchFile file("waiting\r\n");
        const Handle input = open_file(file.path(), GENERIC_READ, OPEN_EXISTING);
        Run how;
        how.input = input.get();
        expect_banner(c, run(how));
        LARGE_INTEGER offset{};
        SetFilePointerEx(input.get(), {}, &offset, FILE_CURRENT);
        c.equal("the file's offset", static_cast<unsigned long long>(offset.QuadPart), 0);
    }
    // A console is left out: Wine's pseudo console does not carry a child's
    // output back here, so the case could not be checked where it runs.
}

void standard_output()
{
    {
        Case c("standard output: a file holds exactly the banner on every run");
        const ScratchFile file;
        for (int n = 0; n < 3; ++n) {
            {
                const Handle output = open_file(file.path(), GENERIC_WRITE, CREATE_ALWAYS);
                expect_success(c, run_into(output.get()));
            }
            c.equal("the file", file.content(), banner);
        }
    }
    {
        Case c("standard output: a file opened for appending gets one banner per run");
        const ScratchFile file("earlier\r\n");
        for (int n = 0; n < 2; ++n) {
            const Handle output = open_file(file.path(), FILE_APPEND_DATA, OPEN_EXISTING);
            expect_success(c, run_into(output.get()));
        }
        c.equal("the file", file.content(), "earlier\r\n" + banner + banner);
    }
    {
        Case c("standard output: the NUL device");
        const Handle nul = open_file(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
        expect_success(c, run_into(nul.get()));
    }
    {
        // A message-mode pipe keeps each write apart: the banner is one write,
        // so runs sharing a pipe or a file never split each other's banners.
        Case c("standard output: the banner leaves in one write");
        const std::wstring name =
            L"\\\\.\\pipe\\idbanner-test-" + std::to_wstring(GetCurrentProcessId());
        const Handle server(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                             PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                             1, 4096, 4096, 0, nullptr));
        if (server.get() == INVALID_HANDLE_VALUE) {
            setup_failed("CreateNamedPipeW");
        }
        Handle client = open_file(name, GENERIC_WRITE, OPEN_EXISTING);
        const Result result = run_into(client.get());
        client.close();
        char message[4096];
        DWORD got = 0;
        const BOOL whole = ReadFile(server.get(), message, sizeof message, &got, nullptr);
        c.check("the first message was read whole", whole != FALSE);
        c.equal("the first write", std::string(message, got), banner);
        c.equal("the rest", read_all(server.get()), "");
        expect_success(c, result);
    }
    {
        // A handle opened for overlapped I/O, as an asynchronous parent opens
        // its pipes: the C runtime writes to it without an OVERLAPPED, which
        // must still complete, whole, before the program exits.
        Case c("standard output: the client end of an overlapped named pipe");
        const std::wstring name =
            L"\\\\.\\pipe\\idbanner-overlapped-" + std::to_wstring(GetCurrentProcessId());
        const Handle server(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                             PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                                             4096, 4096, 0, nullptr));
        if (server.get() == INVALID_HANDLE_VALUE) {
            setup_failed("CreateNamedPipeW");
        }
        Handle client(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED, nullptr));
        if (client.get() == INVALID_HANDLE_VALUE) {
            setup_failed("CreateFileW of the pipe's client end");
        }
        const Result result = run_into(client.get());
        client.close();
        c.equal("what the pipe carried", read_all(server.get()), banner);
        expect_success(c, result);
    }
}

void write_errors()
{
    {
        Case c("write error: no standard output");
        expect_write_error(c, run_into(nullptr), EBADF);
    }
    {
        // The C runtime reports a write to a handle without write access as a
        // bad descriptor, not as a denied access.
        Case c("write error: standard output open only for reading");
        const ScratchFile file;
        const Handle output = open_file(file.path(), GENERIC_READ, OPEN_EXISTING);
        expect_write_error(c, run_into(output.get()), EBADF);
        c.equal("the file", file.content(), "");
    }
    {
        // Which errno a pipe without a reader maps to differs between C
        // runtimes, so only the line's form is checked.
        Case c("write error: a pipe whose reader has gone");
        Pipe out = make_pipe();
        out.read.close();
        expect_write_error(c, run_into(out.write.get()), std::nullopt);
    }
    {
        // What GetStdHandle returns after a failure; no C runtime may take it
        // for a file.
        Case c("write error: standard output is INVALID_HANDLE_VALUE");
        expect_write_error(c, run_into(INVALID_HANDLE_VALUE), EBADF);
    }
    {
        Case c("write error: standard output is a directory");
        wchar_t directory[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, directory) == 0) {
            setup_failed("GetTempPathW");
        }
        const Handle output(CreateFileW(directory, GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (output.get() == INVALID_HANDLE_VALUE) {
            setup_failed("CreateFileW of a directory");
        }
        expect_write_error(c, run_into(output.get()), std::nullopt);
    }
    {
        // Wine maps its Z: drive to the host's root, so a Linux full device is
        // a full disk there.  Windows has no such device.
        const bool wine =
            GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
        if (!wine) {
            std::printf("skip write error: a full disk (needs Wine's Z:\\dev\\full)\n");
        } else {
            Case c("write error: a full disk");
            const Handle output = open_file(L"Z:\\dev\\full", GENERIC_WRITE, OPEN_EXISTING);
            expect_write_error(c, run_into(output.get()), ENOSPC);
        }
    }
    {
        // With nowhere to report it, the failure is still the exit status.
        Case c("write error: no standard error while standard output fails");
        const ScratchFile file;
        const Handle output = open_file(file.path(), GENERIC_READ, OPEN_EXISTING);
        Run how;
        how.output = output.get();
        how.error = nullptr;
        c.equal("exit code", run(how).exit_code, 1);
        c.equal("the file", file.content(), "");
    }
}

// The console, as a user sees it.  A console shows a bare LF as it shows
// CR LF, so the newline bytes stay the pipe and file cases' to check; here
// it is every row of the screen, and where the cursor is left.
//
// A process started with CREATE_NO_WINDOW gets a console of its own, which
// needs no display (Wine backs it with a headless conhost).  There a copy of
// this program, the console host, makes a fresh screen buffer the active
// one, writes the case's earlier output, runs idbanner with that buffer as
// its standard output and error and the console's input as its standard
// input, then compares the screen with what it must show.

struct ConsoleCase {
    const char* name;
    int earlier_rows; // rows of earlier output; -1: all but the last row
};

constexpr ConsoleCase console_cases[] = {
    {"above the screen's last row", 0},
    {"below earlier output", 2},
    {"on the last row, so that the screen scrolls", -1},
};

std::wstring golden_path;

std::vector<std::string> banner_lines()
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = banner.find("\r\n"); end != std::string::npos;
         end = banner.find("\r\n", start)) {
        lines.push_back(banner.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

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

// The console host's side: one case, its result as its exit code.
int console_host(const ConsoleCase& how)
{
    const Handle screen(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                                  CONSOLE_TEXTMODE_BUFFER, nullptr));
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

    Run run_in_console;
    run_in_console.input = input.get();
    run_in_console.output = screen.get();
    run_in_console.error = screen.get();
    const Result result = run(run_in_console);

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
    int index = 0;
    for (const ConsoleCase& how : console_cases) {
        Case c(std::string("console: ") + how.name);
        std::wstring line = L"\"" + std::wstring(self) + L"\" --console-host " +
                            std::to_wstring(index++) + L" " + quoted_program() + L" \"" +
                            golden_path + L"\"";
        std::vector<wchar_t> command_line(line.begin(), line.end());
        command_line.push_back(L'\0');

        Pipe report = make_pipe();
        make_private(report.read);
        STARTUPINFOW startup{};
        startup.cb = static_cast<DWORD>(sizeof startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = report.write.get();
        startup.hStdError = report.write.get();
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(self, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                            nullptr, nullptr, &startup, &process)) {
            setup_failed("CreateProcessW of the console host");
        }
        const Handle host(process.hProcess);
        CloseHandle(process.hThread);
        report.write.close();
        const std::string said = read_all(report.read.get());
        DWORD exit_code = 99;
        if (WaitForSingleObject(host.get(), timeout_ms) != WAIT_OBJECT_0) {
            TerminateProcess(host.get(), 99);
        }
        GetExitCodeProcess(host.get(), &exit_code);
        // The host's report, indented under this case.
        std::size_t start = 0;
        for (std::size_t end = said.find('\n'); end != std::string::npos;
             end = said.find('\n', start)) {
            std::printf("    %s\n", said.substr(start, end - start).c_str());
            start = end + 1;
        }
        c.equal("the console host's exit code", exit_code, 0);
    }
}

// The golden banner, in the CRLF form that a Windows program writes in text
// mode.  The file itself has LF newlines, as .gitattributes keeps them.
std::string read_banner(const std::wstring& path)
{
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setup_failed("opening the golden banner");
    }
    const Handle golden(handle);
    const std::string lf = read_all(golden.get());
    if (lf.empty() || lf.back() != '\n' || lf.find('\r') != std::string::npos) {
        std::printf("the golden banner must end in a newline and hold no CR\n");
        std::exit(2);
    }
    std::string crlf;
    for (const char c : lf) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    const std::pair<const wchar_t*, void (*)()> groups[] = {
        {L"PlainRun", plain_run},
        {L"CommandLine", command_line},
        {L"Environment", environment},
        {L"StandardInput", standard_input},
        {L"StandardOutput", standard_output},
        {L"WriteErrors", write_errors},
        {L"Console", console},
    };
    // The Console group's host: windows_test --console-host CASE IDBANNER.EXE BANNER.TXT
    const bool console_host_run = argc == 5 && std::wcscmp(argv[1], L"--console-host") == 0;
    if (argc != 4 && !console_host_run) {
        std::fputs("usage: windows_test GROUP IDBANNER.EXE BANNER.TXT\n", stderr);
        return 2;
    }
    program = argv[argc - 2];
    golden_path = argv[argc - 1];
    banner = read_banner(golden_path);
    if (console_host_run) {
        const auto index = static_cast<std::size_t>(std::wcstoul(argv[2], nullptr, 10));
        return index < std::size(console_cases) ? console_host(console_cases[index]) : 2;
    }
    for (const auto& [name, group] : groups) {
        if (std::wcscmp(name, argv[1]) == 0) {
            group();
            std::printf("%d passed, %d failed\n", passed, failed);
            return failed == 0 ? 0 : 1;
        }
    }
    std::fprintf(stderr, "windows_test: no group %ls\n", argv[1]);
    return 2;
}
