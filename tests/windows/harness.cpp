// What harness.h declares: the cases' tally and their report, and the
// set-up failure that ends a run.
#include "harness.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

// Tallies outcomes and prints them as they arise. A Case starts as passed; a failed comparison
// goes through report(), which prints both sides and clears ok_, and the destructor then prints
// the verdict and counts it. So the details stand above their FAIL line, and a case enters the
// tally only when its scope ends.
int cases_passed = 0;
int cases_failed = 0;
int cases_skipped = 0;

void skip(const char* what)
{
    std::printf("skip %s\n", what);
    ++cases_skipped;
    // And a line in the file that CTest names for it, which CTest prints
    // after its summary (tests/skips.cmake).
    if (const char* record = std::getenv("IDBANNER_SKIPS")) {
        // Appending keeps the lines of earlier skips. If the file cannot be opened, the skip is
        // still printed and counted.
        if (std::FILE* file = std::fopen(record, "ab")) {
            std::fprintf(file, "%s\n", what);
            std::fclose(file);
        }
    }
}

std::string printable(const std::string& bytes)
{
    std::string shown;
    for (const char c : bytes) {
        // Where char is signed, byte 0xe9 would otherwise widen to a negative int and print as
        // ffffffe9 instead of e9.
        const auto code = static_cast<unsigned char>(c);
        // Doubled, so that a literal \x0a in the output differs from an escaped newline.
        if (code == '\\') {
            shown += "\\\\";
        } else if (code >= 0x20 && code < 0x7f) {
            shown += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", code);
            shown += escape;
        }
    }
    return shown;
}

Case::Case(std::string name) : name_(std::move(name)) {}

Case::~Case()
{
    std::printf("%s %s\n", ok_ ? "ok  " : "FAIL", name_.c_str());
    ++(ok_ ? cases_passed : cases_failed);
}

void Case::equal(const char* what, const std::string& got, const std::string& expected)
{
    if (got != expected) {
        report(what, "\"" + printable(got) + "\"", "\"" + printable(expected) + "\"");
    }
}

void Case::equal(const char* what, unsigned long long got, unsigned long long expected)
{
    if (got != expected) {
        report(what, std::to_string(got), std::to_string(expected));
    }
}

void Case::check(const char* what, bool fact)
{
    if (!fact) {
        report(what, "false", "true");
    }
}

void Case::report(const char* what, const std::string& got, const std::string& expected)
{
    std::printf("  %s: %s: got %s, expected %s\n", name_.c_str(), what, got.c_str(),
                expected.c_str());
    ok_ = false;
}

void setup_failed(const char* what)
{
    std::printf("test set-up failed: %s (error %lu)\n", what, GetLastError());
    // exit() does not destroy local objects, so a Case still open prints no verdict and is not
    // counted.
    std::exit(2);
}
