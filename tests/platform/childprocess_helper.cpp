// A tiny child for the runner's tests, told what to do by its first argument:
//   lines       three lines on standard output (the last without its line feed), a hundred on standard error,
//               then exit status 3
//   ignoreterm  ignores SIGTERM, says "ready" and waits to be killed
//   crash       ends on SIGSEGV (no core file)
//   bounds      prints the signal it gets when its parent dies and its data limit ("15 1073741824"; "none" for
//               no limit)
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "lines") == 0) {
        std::fputs("one\ntwo ü\nthree", stdout);
        std::fflush(stdout);
        for (int i = 0; i < 100; ++i)
            std::fprintf(stderr, "complaint %d\n", i);
        return 3;
    }
    if (std::strcmp(argv[1], "ignoreterm") == 0) {
        std::signal(SIGTERM, SIG_IGN);
        std::puts("ready");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    if (std::strcmp(argv[1], "crash") == 0) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        std::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
    }
    if (std::strcmp(argv[1], "bounds") == 0) {
        int signal = 0;
        ::prctl(PR_GET_PDEATHSIG, &signal);
        rlimit data{};
        ::getrlimit(RLIMIT_DATA, &data);
        if (data.rlim_cur == RLIM_INFINITY)
            std::printf("%d none\n", signal);
        else
            std::printf("%d %llu\n", signal, static_cast<unsigned long long>(data.rlim_cur));
        return 0;
    }
    return 2;
}
