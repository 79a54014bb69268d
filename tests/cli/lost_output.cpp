// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program with its standard output lost as a pipeline or a disk loses it, under a bound
// on its processor time that kills a program still working long after the loss:
//   lost_output closed-pipe|full-disk|file-limit CPU-SECONDS PROGRAM [ARGUMENT...]
// closed-pipe: a pipe whose reading end is closed, SIGPIPE ignored (each write fails, EPIPE);
// full-disk: /dev/full (ENOSPC); file-limit: a file that may grow to 4096 bytes, SIGXFSZ
// ignored (EFBIG for what comes after them).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// A descriptor that loses what is written to it as mode says, or -1.
int LostOutput(std::string_view mode) {
    if (mode == "closed-pipe") {
        int ends[2];
        if (pipe(ends) != 0) {
            return -1;
        }
        close(ends[0]);
        std::signal(SIGPIPE, SIG_IGN);  // ignored signals stay ignored across exec
        return ends[1];
    }
    if (mode == "full-disk") {
        return open("/dev/full", O_WRONLY);
    }
    if (mode == "file-limit") {
        std::FILE* file = std::tmpfile();
        const rlimit limit{4096, 4096};
        if (file == nullptr || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return -1;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        return fileno(file);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: lost_output closed-pipe|full-disk|file-limit CPU-SECONDS PROGRAM...\n",
                   stderr);
        return 125;
    }
    const int output = LostOutput(argv[1]);
    const rlim_t seconds = std::strtoul(argv[2], nullptr, 10);
    const rlimit cpu{seconds, seconds};
    if (output < 0 || dup2(output, STDOUT_FILENO) < 0 || setrlimit(RLIMIT_CPU, &cpu) != 0) {
        std::perror("lost_output");
        return 125;
    }
    execv(argv[3], argv + 3);
    std::perror(argv[3]);
    return 127;
}
