// Win32 handles, pipes, files and the runner that starts a program with
// CreateProcessW and the standard handles a Windows parent can give it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The program under test.
extern std::wstring program;

// A handle that closes itself.
class Handle
{
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept;
    Handle& operator=(Handle&& other) noexcept;
    ~Handle() { close(); }

    HANDLE get() const { return handle_; }
    void close();

  private:
    HANDLE handle_ = nullptr;
};

// What a child may inherit.
extern SECURITY_ATTRIBUTES inheritable;

struct Pipe {
    Handle read;
    Handle write;
};

// A pipe whose two ends the child may inherit; the parent's own end is made
// private by the caller, with make_private().
Pipe make_pipe();
void make_private(const Handle& handle);

std::string read_all(HANDLE handle);
void write_all(HANDLE handle, const std::string& data);
Handle open_file(const std::wstring& path, DWORD access, DWORD disposition);

// A file of the test's own in the temporary directory, removed afterwards.
class ScratchFile
{
  public:
    explicit ScratchFile(const std::string& content = "");
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    const std::wstring& path() const { return path_; }
    std::string content() const;

  private:
    std::wstring path_;
};

// The program's path, quoted as a command line's first word.
std::wstring quoted(const std::wstring& path);

struct Run {
    // What runs, with what command line and creation flags.
    std::wstring executable = program;
    std::wstring command_line = quoted(program);
    DWORD flags = 0;
    // The child's standard handles: nullptr gives it none.  Standard output
    // and standard error are pipes that the run reads unless the case gives
    // its own.
    HANDLE input = nullptr;
    std::optional<HANDLE> output;
    std::optional<HANDLE> error;
    const wchar_t* environment = nullptr; // a CREATE_UNICODE_ENVIRONMENT block, or inherit
};

struct Result {
    unsigned long exit_code = 0;
    std::string out;
    std::string err;
};

// How often a child that did not start is started in all: Wine, on a
// starved machine, now and then loses a child between its creation and its
// first instruction.  A child that ran is never run again.  The count is
// the build's, which starts this program so too.
constexpr int start_attempts = IDBANNER_START_ATTEMPTS;

// Runs to completion, or for at most the time-out, after which the child is
// ended and its exit code is 99.  A child that Wine lost before it started
// is started again, up to start_attempts in all, each saying so.
Result run(const Run& how);

// A run of the program with the given standard input, or output, handle;
// output that the case gives is not read.
Result run_with_input(HANDLE input);
Result run_into(HANDLE output);
