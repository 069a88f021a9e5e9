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
// program are both Windows processes.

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

[[noreturn]] void broken(const char* what)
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
// private by the caller, with keep().
Pipe make_pipe()
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inheritable, 0)) {
        broken("CreatePipe");
    }
    return {Handle(read), Handle(write)};
}

void keep(const Handle& handle)
{
    if (!SetHandleInformation(handle.get(), HANDLE_FLAG_INHERIT, 0)) {
        broken("SetHandleInformation");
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
        broken("WriteFile");
    }
}

Handle open_file(const std::wstring& path, DWORD access, DWORD disposition)
{
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        broken("CreateFileW");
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
            broken("GetTempFileNameW");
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
    // The child's standard handles: nullptr gives it none.  Standard output is
    // a pipe that the run reads unless the case gives its own.
    HANDLE input = nullptr;
    std::optional<HANDLE> output;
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
    keep(out.read);
    keep(err.read);

    STARTUPINFOW startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = how.input;
    startup.hStdOutput = how.output ? *how.output : out.write.get();
    startup.hStdError = err.write.get();

    // CreateProcessW may write to the command line, so it gets a copy.
    std::vector<wchar_t> command_line(how.command_line.begin(), how.command_line.end());
    command_line.push_back(L'\0');
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT,
                        const_cast<wchar_t*>(how.environment), // NOLINT: the API is not const
                        nullptr, &startup, &process)) {
        broken("CreateProcessW");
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
        keep(in.write);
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
            broken("CreateNamedPipeW");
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
}

std::string read_banner(const std::wstring& path)
{
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        broken("opening the golden banner");
    }
    const Handle golden(handle);
    std::string crlf;
    for (const char c : read_all(golden.get())) {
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
    };
    if (argc != 4) {
        std::fputs("usage: windows_test GROUP IDBANNER.EXE BANNER.TXT\n", stderr);
        return 2;
    }
    program = argv[2];
    banner = read_banner(argv[3]);
    if (banner.size() != 114) {
        std::printf("the golden banner is %zu bytes in CRLF form, not 114\n", banner.size());
        return 2;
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
