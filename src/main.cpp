// idbanner: print the identification banner and exit.
//
// The whole banner leaves in one write, so runs that share a file or pipe
// never split each other's banners.  Some C libraries line-buffer standard
// output until a first write finds no terminal, and would send the first
// line alone.  So the program sets full buffering, with a buffer of its own
// that no failed allocation can take away.
//
// A banner that did not reach its destination must not pass for one that did.
// A failed write, flush or close fails the run with one line on stderr.

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int /*argc*/, char* /*argv*/[])
{
    static std::array<char, BUFSIZ> buffer;
    // Should it fail, the stream keeps its own buffering: the same bytes,
    // though perhaps in more than one write.
    static_cast<void>(std::setvbuf(stdout, buffer.data(), _IOFBF, buffer.size()));

    std::puts("-------------------");
    std::puts("Program BY:Orsulvan");
    std::puts("Class:1/12 No.12");
    std::puts("-------------------");
    std::puts("1.");
    std::puts("2.");
    std::puts("3.");
    std::puts("-------------------");

    // Flush before closing: not every C runtime's fclose reports a failed flush.
    const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const int flush_error = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (!flushed || !closed) {
        std::fprintf(stderr, "idbanner: write error: %s\n",
                     std::strerror(flushed ? errno : flush_error));
        return 1;
    }
    return 0;
}
