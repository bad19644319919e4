// fork and exec for zephpack's helpers, with the output read through a pipe when it is kept.
#include "host_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Looks a helper up by name, folder by folder, and runs it as a child process that gets its
// argument words directly, with no shell in between. RunProgram hands argv[0] to execv, which
// searches no PATH, so a bare name needs FindProgram first; an empty answer leaves nothing to run.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
    size_t start = 0;
    for (size_t end; start <= folders.size(); start = end + 1) {
        end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (folder.empty()) continue;
        std::string candidate = folder + "/" + name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment, bool keep) {
    ProcessResult result;
    int pipeEnds[2] = {-1, -1};
    if (keep && pipe(pipeEnds) != 0) return result;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) {
        if (keep) close(pipeEnds[0]), close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        for (const std::string& setting : environment) {
            size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        if (keep) {
            dup2(pipeEnds[1], 1);
            dup2(pipeEnds[1], 2);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            // Standard input comes from /dev/null when output is kept, so a helper that asks a
            // question meets the end of input instead of waiting.
            int nothing = open("/dev/null", O_RDONLY);
            if (nothing >= 0) dup2(nothing, 0);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    if (keep) {
        // The parent gives up its write end first: while it stayed open, read could not return 0
        // and the loop would hang.
        close(pipeEnds[1]);
        char buffer[4096];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            result.output.append(buffer, static_cast<size_t>(n));
        }
        close(pipeEnds[0]);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return result;
    // A program may itself exit with 127, so that code counts as "not started" only when argv[0]
    // is not executable either.
    result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && access(args[0], X_OK) != 0);
    // Signal 9, for example, gives 137.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
