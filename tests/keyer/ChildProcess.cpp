/*
 * Starts a program with fork and execve, with its standard input read from a file or /dev/null,
 * its standard output sent into a pipe that the parent reads, and its standard error written to a
 * truncated file. The constructor builds the environment and argument arrays before forking.
 * readLine splits the pipe's bytes into lines under a deadline. wait polls waitpid until an exit
 * status is known. Once m_status holds a value, signal and the destructor leave the process alone,
 * so a reaped pid is never signalled. The destructor kills and reaps a child whose status was
 * never collected.
 */
#include "keyer/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tarvex::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::filesystem::path& errorFile, const std::filesystem::path& inputFile)
{
    // Everything the child needs is prepared before fork: after it, only exec-safe calls.
    std::vector<std::string> variables;
    // Each inherited entry is kept unless an entry in environment has the same name, so passing
    // "HOME=/x" replaces the test's own HOME instead of adding a second HOME.
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        // The name is the text before the first '='; an entry without '=' is compared by its whole
        // text.
        const std::string name = variable.substr(0, variable.find('='));
        bool replaced = false;
        for (const std::string& added : environment)
            replaced = replaced || added.substr(0, added.find('=')) == name;
        if (!replaced)
            variables.push_back(variable);
    }
    // The added entries go after the inherited entries that were kept.
    variables.insert(variables.end(), environment.begin(), environment.end());
    // envp and argv point into the strings held by variables and words, so both vectors stay
    // unchanged until execve. words is a copy because data() on a const string gives const char*.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int output[2];
    // Every descriptor is opened with O_CLOEXEC. dup2 copies them onto 0, 1 and 2 without that
    // flag, and the originals close at exec, so the child keeps only its standard streams. If
    // pipe2 fails, m_pid stays -1 and started() returns false.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return;
    const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int input = ::open(inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY | O_CLOEXEC);
    m_pid = ::fork();
    // In the child, the parent-death signal kills the program if the test process dies. If execve
    // returns, _exit(127) ends the child, and wait reports that as 127.
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that crashes leaves no server behind
        ::dup2(input, 0);
        ::dup2(output[1], 1);
        ::dup2(error, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(error);
    ::close(input);
    // The parent keeps only the read end. Its copy of the write end is closed, so once the child's
    // output closes, read returns 0 and readLine returns nothing.
    m_output = output[0];
}

ChildProcess::~ChildProcess()
{
    // Only a started child whose status wait has not recorded is killed and then reaped, so the
    // test leaves no zombie behind.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0)
        ::close(m_output);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // A complete line already in the buffer is returned without reading. For "ab\ncd\n"
        // arriving in one read, this call returns "ab", and the next call returns "cd" without
        // polling. The '\n' is dropped, but a '\r' before it is kept.
        if (const auto end = m_buffered.find('\n'); end != std::string::npos) {
            std::string line = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 1);
            return line;
        }
        // The remaining time is computed again on each pass, so repeated polls never run past the
        // overall limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_output < 0)
            return std::nullopt;
        pollfd watched{m_output, POLLIN, 0};
        // A poll timeout or an interrupted poll goes back to the top of the loop, where the
        // deadline check ends the call.
        if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[512];
        const ssize_t count = ::read(m_output, buffer, sizeof buffer);
        // End of file or a read error returns nothing, even if a partial line without '\n' is
        // still buffered.
        if (count <= 0)
            return std::nullopt;
        m_buffered.append(buffer, static_cast<std::size_t>(count));
    }
}

void ChildProcess::signal(int number)
{
    // No signal is sent to a process that never started or has already been reaped.
    if (m_pid > 0 && !m_status)
        ::kill(m_pid, number);
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit)
{
    // A recorded status is returned again without waiting. A process that never started returns
    // nothing.
    if (m_status || m_pid <= 0)
        return m_status;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // WNOHANG with a 10 ms sleep means a child that never exits costs about limit and no more. The
    // child is left running when the deadline passes.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // A normal exit with code 3 gives 3. A process killed by SIGKILL (9) gives 128 + 9 =
            // 137.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

}  // namespace tarvex::testing
