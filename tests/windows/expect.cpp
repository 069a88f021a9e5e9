// What expect.h declares: the golden banner read from its file, and each
// check of a run against it, reported as a case.
#include "expect.h"

#include "harness.h"
#include "process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Turns the golden file into the CRLF bytes that a run must produce, and compares a run's output,
// error text and exit code with what is expected. read_banner() has to come first: until then
// banner is empty, and expect_banner() and banner_lines() rely on it. A mismatch is recorded on
// the caller's Case and does not stop the checks after it.
std::wstring golden_path;
std::string banner;

void read_banner(const std::wstring& path)
{
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setup_failed("opening the golden banner");
    }
    const Handle golden(handle);
    // The file itself has LF newlines, as .gitattributes keeps them.
    const std::string lf = read_all(golden.get());
    // The empty test comes first because back() is undefined on an empty string. A CR already
    // there would come out as CR CR LF below.
    if (lf.empty() || lf.back() != '\n' || lf.find('\r') != std::string::npos) {
        std::printf("the golden banner must end in a newline and hold no CR\n");
        std::exit(2);
    }
    banner.clear();
    for (const char c : lf) {
        if (c == '\n') {
            banner += '\r';
        }
        banner += c;
    }
}

std::vector<std::string> banner_lines()
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With "a\r\nb\r\n", start goes 0, 3, 6 and the lines are "a" and "b". Text after the last
    // CRLF would be dropped; read_banner() rules that out.
    for (std::size_t end = banner.find("\r\n"); end != std::string::npos;
         end = banner.find("\r\n", start)) {
        lines.push_back(banner.substr(start, end - start));
        start = end + 2;
    }
    return lines;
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

void expect_write_error(Case& c, const Result& result, std::optional<int> error)
{
    const std::string prefix = "idbanner: write error: ";
    if (error) {
        c.equal("standard error", result.err, prefix + std::strerror(*error) + "\r\n");
    } else {
        const std::string& err = result.err;
        // The size test demands some text after the prefix and keeps size() - 2 from wrapping. The
        // first LF being the last byte excludes a second line.
        const bool one_line = err.size() > prefix.size() + 2 && err.rfind(prefix, 0) == 0 &&
                              err.find('\n') == err.size() - 1 &&
                              err.compare(err.size() - 2, 2, "\r\n") == 0;
        if (!one_line) {
            // Always a mismatch, since the expected text itself has the form that err lacks; the
            // call serves to report it.
            c.equal("standard error", err, prefix + "(the C runtime's text for it)\r\n");
        }
    }
    c.equal("exit code", result.exit_code, 1);
}
