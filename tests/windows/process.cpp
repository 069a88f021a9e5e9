// What process.h declares: the handles, pipes and files, and the runner
// that starts the program with CreateProcessW and waits for it.
#include "process.h"

#include "harness.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

std::wstring program;

SECURITY_ATTRIBUTES inheritable{static_cast<DWORD>(sizeof(SECURITY_ATTRIBUTES)), nullptr, TRUE};

namespace
{

// No run should come near this: the program never waits for anything, so a
// run that reaches it has hung.  It is generous for a slow emulator.
constexpr DWORD timeout_ms = 30000;

// Room for all that a child writes before it exits: the runner reads the
// pipes once the child has ended.
constexpr DWORD pipe_size = 65536;

} // namespace

Handle::Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Handle& Handle::operator=(Handle&& other) noexcept
{
    std::swap(handle_, other.handle_);
    return *this;
}

void Handle::close()
{
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
        CloseHandle(handle_);
    }
    handle_ = nullptr;
}

Pipe make_pipe()
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inheritable, pipe_size)) {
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

ScratchFile::ScratchFile(const std::string& content)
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

ScratchFile::~ScratchFile() { DeleteFileW(path_.c_str()); }

std::string ScratchFile::content() const
{
    return read_all(open_file(path_, GENERIC_READ, OPEN_EXISTING).get());
}

std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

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

    PROCESS_INFORMATION process{};
    for (int attempt = 1;; ++attempt) {
        // CreateProcessW may write to the command line, so each attempt gets a copy.
        std::vector<wchar_t> command_line(how.command_line.begin(), how.command_line.end());
        command_line.push_back(L'\0');
        if (CreateProcessW(how.executable.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                           how.flags | CREATE_UNICODE_ENVIRONMENT,
                           const_cast<wchar_t*>(how.environment), // NOLINT: the API is not const
                           nullptr, &startup, &process)) {
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == start_attempts) {
            setup_failed("CreateProcessW");
        }
        // Wine's word for a child that ended before it had started (its
        // STATUS_INTERNAL_ERROR), which nothing of the child's own did:
        // the program has not run yet, so it is started afresh.
        std::printf("  CreateProcessW: error %lu, the child did not start; attempt %d of %d\n",
                    error, attempt + 1, start_attempts);
    }
    const Handle child(process.hProcess);
    CloseHandle(process.hThread);
    // Only the child holds the write ends now, so reading ends with its exit.
    out.write.close();
    err.write.close();

    Result result;
    if (WaitForSingleObject(child.get(), timeout_ms) != WAIT_OBJECT_0) {
        TerminateProcess(child.get(), 99);
        std::printf("  the child did not end within %lu ms\n", timeout_ms);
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

Result run_with_input(HANDLE input)
{
    Run how;
    how.input = input;
    return run(how);
}

Result run_into(HANDLE output)
{
    Run how;
    how.output = output;
    return run(how);
}
