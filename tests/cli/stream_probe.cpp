// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program on a long or endless standard input and tells how it copes:
//   stream_probe first-line TEXT PROGRAM [ARGUMENT...]
//     TEXT written again and again, never ending; the first line of the output is printed and
//     the output closed, which must end the program (by SIGPIPE or a write error) at once.
//   stream_probe memory MEGABYTES REPEAT TEXT PROGRAM [ARGUMENT...]
//     TEXT written REPEAT times, then the end; the output is read and dropped. The program's
//     peak resident memory must stay at most MEGABYTES.
//   stream_probe terminal TEXT PROGRAM [ARGUMENT...]
//     TEXT typed on a terminal (a pseudo-terminal as the program's standard input), then one
//     end-of-file character (Ctrl-D), never a second; the output is printed. The program must
//     end by itself.
// The exit status is the program's (128 + the signal that ended it), or 124 when the first
// line or the terminal's end did not end it within 20 s, 125 for memory beyond the bound, 126
// for the probe's own failure. <LF> in TEXT stands for a line break.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The program's address space: room for its threads' stacks, far below unbounded growth.
constexpr rlim_t kAddressSpace = rlim_t{2} << 30;

std::string Unescaped(std::string text) {
    for (size_t at = text.find("<LF>"); at != std::string::npos; at = text.find("<LF>", at)) {
        text.replace(at, 4, "\n");
    }
    return text;
}

// Starts program with pipes on its standard input and output; limited: in a bounded address
// space.
pid_t Start(char** program, bool limited, int& input, int& output) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        std::signal(SIGPIPE, SIG_DFL);
        const rlimit space{kAddressSpace, kAddressSpace};  // growth fails at once, no swapping
        if (limited) {
            setrlimit(RLIMIT_AS, &space);
        }
        execv(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input = in[1];
    output = out[0];
    return child;
}

int StatusOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The program's status once it ends within 20 s; otherwise it is killed, and 124.
int WaitBriefly(pid_t child) {
    for (int tenths = 0; tenths < 200; ++tenths) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return StatusOf(status);
        }
        usleep(100000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 124;
}

int FirstLine(const std::string& text, char** program) {
    int input = -1;
    int output = -1;
    const pid_t child = Start(program, false, input, output);
    if (child < 0) {
        return 126;
    }
    if (fork() == 0) {  // the endless writer, until the program stops reading
        close(output);
        std::string block;
        while (block.size() < 65536) {
            block += text;
        }
        while (WriteAll(input, block)) {
        }
        _exit(0);
    }
    close(input);
    std::string line;
    char c = 0;
    while (read(output, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(output);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return WaitBriefly(child);
}

int Terminal(const std::string& text, char** program) {
    // The terminal as a shell leaves it: canonical input, where the end-of-file character at
    // the start of a line makes the program's read return nothing.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return 126;
    }
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios modes{};
    if (terminal < 0 || tcgetattr(terminal, &modes) != 0) {
        return 126;
    }
    int output[2];
    if (pipe(output) != 0) {
        return 126;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(terminal, STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(terminal);
        close(master);
        close(output[0]);
        close(output[1]);
        execv(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    close(terminal);
    close(output[1]);
    if (!WriteAll(master, text + static_cast<char>(modes.c_cc[VEOF]))) {
        return 126;
    }
    // The answers to a few rates fit the pipe: they are read once the program has ended.
    const int status = WaitBriefly(child);
    char buffer[4096];
    for (ssize_t got = 0; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
        std::fwrite(buffer, 1, static_cast<size_t>(got), stdout);
    }
    close(output[0]);
    close(master);
    return status;
}

int Memory(long megabytes, long repeat, const std::string& text, char** program) {
    int input = -1;
    int output = -1;
    const pid_t child = Start(program, true, input, output);
    if (child < 0) {
        return 126;
    }
    if (fork() == 0) {
        close(output);
        std::string block;
        long inBlock = 0;
        for (long i = 0; i < repeat; ++i) {
            block += text;
            if (++inBlock == 4096 || i + 1 == repeat) {
                if (!WriteAll(input, block)) {
                    break;
                }
                block.clear();
                inBlock = 0;
            }
        }
        _exit(0);
    }
    close(input);
    char buffer[65536];
    while (read(output, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        return 126;
    }
    if (usage.ru_maxrss > megabytes * 1024) {  // kilobytes
        std::fprintf(stderr, "stream_probe: peak memory %ld kB, above %ld MB\n", usage.ru_maxrss,
                     megabytes);
        return 125;
    }
    return StatusOf(status);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    if (argc > 3 && std::strcmp(argv[1], "first-line") == 0) {
        return FirstLine(Unescaped(argv[2]), argv + 3);
    }
    if (argc > 5 && std::strcmp(argv[1], "memory") == 0) {
        return Memory(std::strtol(argv[2], nullptr, 10), std::strtol(argv[3], nullptr, 10),
                      Unescaped(argv[4]), argv + 5);
    }
    if (argc > 3 && std::strcmp(argv[1], "terminal") == 0) {
        return Terminal(Unescaped(argv[2]), argv + 3);
    }
    std::fputs(
        "usage: stream_probe first-line TEXT PROGRAM... | memory MB REPEAT TEXT "
        "PROGRAM... | terminal TEXT PROGRAM...\n",
        stderr);
    return 126;
}
