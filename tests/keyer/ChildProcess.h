#pragma once
// A program started by a test: its standard output read line by line, its standard error kept in
// a file, signalled and waited for with a deadline, and killed if the test ends first.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarvex::testing {

class ChildProcess {
public:
    // `environment`: NAME=VALUE entries added to (or replacing those of) the test's own.
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::filesystem::path& errorFile, const std::filesystem::path& inputFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::seconds(10));
    void signal(int number);
    // The exit status, 128 + the signal for a program killed by one; nothing when still running.
    std::optional<int> wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffered;
    std::optional<int> m_status;
};

}  // namespace tarvex::testing
