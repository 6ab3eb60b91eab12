// A stand-in for the office suite's converter: "--outdir FOLDER" and the sources after it, each handled by the
// start of its file name, in order, as the office does:
//   plain…        named on standard output ("convert SOURCE -> OUTPUT using filter : pdf"), then written
//   outofmemory…  named, then the allocation failure said on standard error and an abort
//   hangs…        named, then nothing more: it waits to be stopped
//   dies…         exit status 1 before it is named
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    int first = 1;
    std::string folder;
    while (first < argc && folder.empty()) {
        if (std::strcmp(argv[first], "--outdir") == 0 && first + 1 < argc)
            folder = argv[first + 1], first += 1;
        ++first;
    }
    if (folder.empty())
        return 2;
    for (int i = first; i < argc; ++i) {
        const std::string source = argv[i];
        const std::string file = source.substr(source.rfind('/') + 1);
        const std::string output = folder + "/" + file.substr(0, file.rfind('.')) + ".pdf";
        if (file.rfind("dies", 0) == 0)
            return 1;
        std::printf("convert %s -> %s using filter : pdf\n", source.c_str(), output.c_str());
        std::fflush(stdout);
        if (file.rfind("outofmemory", 0) == 0) {
            std::fputs("terminate called after throwing an instance of 'std::bad_alloc'\n", stderr);
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            std::signal(SIGABRT, SIG_DFL);
            ::raise(SIGABRT);
        }
        if (file.rfind("hangs", 0) == 0) {
            for (;;)
                ::pause();
        }
        FILE *out = std::fopen(output.c_str(), "wb");
        if (!out)
            return 3;
        std::fputs("%PDF-1.7\n%%EOF\n", out);
        std::fclose(out);
    }
    return 0;
}
