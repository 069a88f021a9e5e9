// What a run of the program must show: the golden banner, and the checks of
// a run's result against it.
#pragma once

#include "harness.h"
#include "process.h"

#include <optional>
#include <string>
#include <vector>

// The golden banner's file, and the banner in the CRLF form that a Windows
// program writes in text mode, read once by read_banner(), and its lines
// without their newlines.
extern std::wstring golden_path;
extern std::string banner;
void read_banner(const std::wstring& path);
std::vector<std::string> banner_lines();

// Nothing on standard error, and exit code 0.
void expect_success(Case& c, const Result& result);
// The banner on standard output too.
void expect_banner(Case& c, const Result& result);
// Status 1 and exactly one CRLF-terminated line on stderr.  Where the error
// is known, the line is known too: the C runtime's own text for it, as
// strerror of this program, built with the same toolchain, gives it.
void expect_write_error(Case& c, const Result& result, std::optional<int> error);
