// The cases of every group but Console.  Every case starts the program with
// CreateProcessW and the standard handles that a Windows parent (cmd,
// PowerShell, a build tool) can give it.  It must write the golden banner
// in its CRLF form, byte for byte, or fail with status 1 where it cannot.

#include "expect.h"
#include "groups.h"
#include "harness.h"
#include "process.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

void plain_run()
{
    // Standard input none, standard output and error pipes.
    Case c("a plain run writes the banner and succeeds");
    expect_banner(c, run({}));
}

void command_line()
{
    // Windows gives a program its command line as one string, which the C
    // runtime splits into arguments; CreateProcessW takes at most 32,767
    // characters, the terminating NUL included.
    const std::wstring p = quoted(program);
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

namespace
{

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

} // namespace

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
    // None at all is the plain run's.
    {
        Case c("standard input: the NUL device");
        const Handle nul = open_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
        expect_banner(c, run_with_input(nul.get()));
    }
    {
        Case c("standard input: a pipe at end of file");
        Pipe in = make_pipe();
        in.write.close();
        expect_banner(c, run_with_input(in.read.get()));
    }
    {
        Case c("standard input: an idle pipe is neither waited for nor read");
        Pipe in = make_pipe();
        make_private(in.write);
        write_all(in.write.get(), "waiting\r\n");
        expect_banner(c, run_with_input(in.read.get()));
        in.write.close();
        c.equal("the pending input", read_all(in.read.get()), "waiting\r\n");
    }
    {
        Case c("standard input: a file is not read");
        const ScratchFile file("waiting\r\n");
        const Handle input = open_file(file.path(), GENERIC_READ, OPEN_EXISTING);
        expect_banner(c, run_with_input(input.get()));
        LARGE_INTEGER offset{};
        SetFilePointerEx(input.get(), {}, &offset, FILE_CURRENT);
        c.equal("the file's offset", static_cast<unsigned long long>(offset.QuadPart), 0);
    }
    // A console is left out: Wine's pseudo console does not carry a child's
    // output back here, so the case could not be checked where it runs.
}

namespace
{

// A named pipe's server end, and its client end for the child, opened for
// overlapped I/O or not: the server reads what the program writes.
std::pair<Handle, Handle> named_pipe(const wchar_t* name, DWORD mode, bool overlapped)
{
    const std::wstring path = L"\\\\.\\pipe\\idbanner-" + std::wstring(name) + L"-" +
                              std::to_wstring(GetCurrentProcessId());
    Handle server(CreateNamedPipeW(path.c_str(), PIPE_ACCESS_INBOUND, mode | PIPE_WAIT, 1, 4096,
                                   4096, 0, nullptr));
    if (server.get() == INVALID_HANDLE_VALUE) {
        setup_failed("CreateNamedPipeW");
    }
    Handle client(CreateFileW(path.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                              overlapped ? FILE_FLAG_OVERLAPPED : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (client.get() == INVALID_HANDLE_VALUE) {
        setup_failed("CreateFileW of the pipe's client end");
    }
    return {std::move(server), std::move(client)};
}

} // namespace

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
        auto [server, client] =
            named_pipe(L"test", PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, false);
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
        auto [server, client] =
            named_pipe(L"overlapped", PIPE_TYPE_BYTE | PIPE_READMODE_BYTE, true);
        const Result result = run_into(client.get());
        client.close();
        c.equal("what the pipe carried", read_all(server.get()), banner);
        expect_success(c, result);
    }
}

void write_errors()
{
    // Standard outputs that fail, and the error each must be reported as
    // (none where C runtimes map it differently: only the line's form is
    // checked then).
    struct Failing {
        const char* name;
        std::function<Handle()> open;
        std::optional<int> error;
    };
    const Failing cases[] = {
        {"no standard output", [] { return Handle(); }, EBADF},
        // What GetStdHandle returns after a failure; no C runtime may take
        // it for a file.
        {"standard output is INVALID_HANDLE_VALUE", [] { return Handle(INVALID_HANDLE_VALUE); },
         EBADF},
        {"a pipe whose reader has gone",
         [] {
             Pipe out = make_pipe();
             out.read.close();
             return std::move(out.write);
         },
         std::nullopt},
        {"standard output is a directory",
         [] {
             wchar_t directory[MAX_PATH + 1];
             if (GetTempPathW(MAX_PATH + 1, directory) == 0) {
                 setup_failed("GetTempPathW");
             }
             Handle output(CreateFileW(directory, GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
             if (output.get() == INVALID_HANDLE_VALUE) {
                 setup_failed("CreateFileW of a directory");
             }
             return output;
         },
         std::nullopt},
    };
    for (const Failing& failing : cases) {
        Case c(std::string("write error: ") + failing.name);
        const Handle output = failing.open();
        expect_write_error(c, run_into(output.get()), failing.error);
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

void full_disk()
{
    // Wine maps its Z: drive to the host's root, so a Linux full device is
    // a full disk there.  Windows has no such device: the group skips.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (!wine) {
        skip("write error: a full disk (needs Wine's Z:\\dev\\full)");
        return;
    }
    Case c("write error: a full disk");
    const Handle output = open_file(L"Z:\\dev\\full", GENERIC_WRITE, OPEN_EXISTING);
    expect_write_error(c, run_into(output.get()), ENOSPC);
}
