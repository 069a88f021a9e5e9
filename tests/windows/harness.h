// The Windows test program's harness: a case that checks facts and reports
// them, and a set-up failure that ends the run.
#pragma once

#include <string>

// Every case's result so far, for the group's summary line.
extern int cases_passed;
extern int cases_failed;
extern int cases_skipped;

// A case that cannot run here, and why: a group whose every case skips
// ends with status 77, which CTest shows as a skipped test.
void skip(const char* what);

// The bytes shown as C escapes where they are not printable ASCII.
std::string printable(const std::string& bytes);

// Checks the facts of one case and reports it when it ends: an "ok" line for
// the log, or "FAIL" with both sides of each fact that failed.
class Case
{
  public:
    explicit Case(std::string name);
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;
    ~Case();

    void equal(const char* what, const std::string& got, const std::string& expected);
    void equal(const char* what, unsigned long long got, unsigned long long expected);
    void check(const char* what, bool fact);
    bool ok() const { return ok_; }

  private:
    void report(const char* what, const std::string& got, const std::string& expected);

    std::string name_;
    bool ok_ = true;
};

// A test that cannot be set up says what failed, with the last Win32 error,
// and ends the run with status 2.
[[noreturn]] void setup_failed(const char* what);
