// Times commands in interleaved rounds: in every round each contender runs once, in the order
// given (the first is the tool, the others its peers), started with fork and exec and waited for
// with wait4, with no shell around it, so a figure is the command's own. The untimed work a run
// needs first (a fresh copy of a tree, a program folder made ready) is a shell command run before
// it. Prints key value lines: per contender the median figure and the peak resident memory over
// the rounds; per peer the median, lowest and highest of the per-round ratios tool / peer.
//
// usage: bench_rounds [--rounds N] [--budget SECONDS] [--busy COMMAND] CONTENDER...
//   CONTENDER is --run NAME [--before COMMAND] [--key KEY] [--limit SECONDS] [--out FILE] -- ARGV...
//   where ARGV ends at the next --run.
//   --rounds  rounds to run (default 1)
//   --budget  no round starts once this many seconds have passed since the first (one always runs)
//   --busy    a shell command kept running in the background during every timed run: started
//             just before the run, its process group ended right after
//   --before  a shell command run, untimed, before every run of this contender
//   --key     the figure is the number on the line "KEY number" the command prints (its own
//             timing) instead of the wall time from fork to wait; the median of every other
//             "key number" line it prints is given too
//   --limit   the run is stopped after this many seconds (an alarm set before exec); the rounds
//             then end and the contender is shown as stopped
//   --out     where the command's standard output goes (default /dev/null; needed with --key)
// Output:
//   rounds N                          rounds run
//   ms.NAME MEDIAN                    the figure, in milliseconds
//   wall.NAME MEDIAN                  fork to wait, in milliseconds
//   kib.NAME PEAK                     the largest resident peak of its runs, in KiB
//   threads.NAME PEAK                 the most threads the started process ran at once, over its
//                                     runs (its children's left out)
//   ratio.NAME MEDIAN LOWEST HIGHEST  tool / this peer, per round (peers only)
//   value.NAME.KEY MEDIAN             the other numbers the command printed
//   rounds.NAME MS MS ...             each round's figure
//   stopped.NAME SECONDS              the run that was stopped, instead of the figures
// A command that fails (an exit status other than 0, a signal) ends the program with status 1.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/threads/thread_peak.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Contender {
    std::string name;
    std::string before;
    std::string key;
    std::string out = "/dev/null";
    unsigned limitSeconds = 0;
    std::vector<std::string> argv;

    std::vector<double> figures;
    std::vector<double> walls;
    long peakKiB = 0;
    int peakThreads = 0;
    std::map<std::string, std::vector<double>> values;
    bool stopped = false;
};

struct Plan {
    int rounds = 1;
    double budgetSeconds = 0;
    std::string busy;
    std::vector<Contender> contenders;
};

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> numbers) {
    std::sort(numbers.begin(), numbers.end());
    const auto n = numbers.size();
    return n % 2 == 1 ? numbers[n / 2] : (numbers[n / 2 - 1] + numbers[n / 2]) / 2;
}

Plan parse(int argc, char** argv) {
    Plan plan;
    int i = 1;
    auto next = [&](const std::string& option) -> std::string {
        if (i + 1 >= argc) throw std::runtime_error(option + " needs a value");
        return argv[++i];
    };
    for (; i < argc && std::string(argv[i]) != "--run"; ++i) {
        const std::string option = argv[i];
        if (option == "--rounds") {
            plan.rounds = std::stoi(next(option));
        } else if (option == "--budget") {
            plan.budgetSeconds = std::stod(next(option));
        } else if (option == "--busy") {
            plan.busy = next(option);
        } else {
            throw std::runtime_error("unknown option " + option);
        }
    }
    while (i < argc) {
        Contender c;
        c.name = next("--run");
        for (++i; i < argc && std::string(argv[i]) != "--"; ++i) {
            const std::string option = argv[i];
            if (option == "--before") {
                c.before = next(option);
            } else if (option == "--key") {
                c.key = next(option);
            } else if (option == "--limit") {
                c.limitSeconds = static_cast<unsigned>(std::stoul(next(option)));
            } else if (option == "--out") {
                c.out = next(option);
            } else {
                throw std::runtime_error("unknown option " + option + " of " + c.name);
            }
        }
        for (++i; i < argc && std::string(argv[i]) != "--run"; ++i) c.argv.emplace_back(argv[i]);
        if (c.argv.empty()) throw std::runtime_error(c.name + " has no command");
        if (!c.key.empty() && c.out == "/dev/null") throw std::runtime_error(c.name + " has --key but no --out");
        plan.contenders.push_back(std::move(c));
    }
    if (plan.contenders.empty()) throw std::runtime_error("no contender (--run)");
    return plan;
}

void runShell(const std::string& command) {
    if (command.empty()) return;
    const int status = std::system(command.c_str());
    if (status != 0) throw std::runtime_error("the command failed: " + command);
}

// A shell command in a process group of its own, so it can be ended with all its children.
pid_t startInBackground(const std::string& command) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

void endBackground(pid_t group) {
    kill(-group, SIGTERM);
    int status = 0;
    waitpid(group, &status, 0);
}

struct Outcome {
    double wallMs = 0;
    long peakKiB = 0;
    int peakThreads = 0;
    bool stopped = false;
};

// Runs argv with its output in out, from fork to wait4; nothing else is timed.
Outcome timedRun(const Contender& c) {
    std::vector<char*> args;
    for (const auto& a : c.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int out = open(c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("cannot write " + c.out);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        if (c.limitSeconds > 0) alarm(c.limitSeconds);
        execvp(args[0], args.data());
        _exit(127);
    }
    // Counted on a thread of its own, so the wait ends as the command does.
    bench::ThreadPeak threads("/proc/" + std::to_string(pid) + "/task");
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error("wait4 failed");
    }
    const auto end = Clock::now();
    close(out);

    Outcome outcome{millisecondsBetween(start, end), usage.ru_maxrss, threads.stop(), false};
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM && c.limitSeconds > 0) {
        outcome.stopped = true;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(c.name + " failed (" +
                                 (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                    : "signal " + std::to_string(WTERMSIG(status))) +
                                 "): " + c.argv[0]);
    }
    return outcome;
}

// The "key number" lines of a command's output.
std::map<std::string, double> numbersPrinted(const std::string& path) {
    std::map<std::string, double> numbers;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key, rest;
        double number = 0;
        if (words >> key >> number && !(words >> rest)) numbers[key] = number;
    }
    return numbers;
}

// One run of a contender, its figure recorded; false when it was stopped.
bool runOnce(Contender& c, const std::string& busy) {
    runShell(c.before);
    const pid_t load = busy.empty() ? 0 : startInBackground(busy);
    const auto outcome = timedRun(c);
    if (load != 0) endBackground(load);
    if (outcome.stopped) {
        c.stopped = true;
        return false;
    }
    double figure = outcome.wallMs;
    if (!c.key.empty()) {
        const auto numbers = numbersPrinted(c.out);
        const auto found = numbers.find(c.key);
        if (found == numbers.end()) throw std::runtime_error(c.name + " printed no " + c.key);
        figure = found->second;
        for (const auto& [key, number] : numbers) {
            if (key != c.key) c.values[key].push_back(number);
        }
    }
    c.figures.push_back(figure);
    c.walls.push_back(outcome.wallMs);
    c.peakKiB = std::max(c.peakKiB, outcome.peakKiB);
    c.peakThreads = std::max(c.peakThreads, outcome.peakThreads);
    return true;
}

int runRounds(Plan& plan) {
    const auto start = Clock::now();
    int rounds = 0;
    while (rounds < plan.rounds) {
        if (rounds > 0 && millisecondsBetween(start, Clock::now()) >= plan.budgetSeconds * 1000 &&
            plan.budgetSeconds > 0) {
            break;
        }
        bool complete = true;
        for (auto& c : plan.contenders) {
            if (!runOnce(c, plan.busy)) {
                complete = false;
                break;
            }
        }
        if (!complete) break;
        ++rounds;
    }
    return rounds;
}

void report(const Plan& plan, int rounds) {
    std::printf("rounds %d\n", rounds);
    const auto& tool = plan.contenders.front();
    for (const auto& c : plan.contenders) {
        if (c.stopped) std::printf("stopped.%s %u\n", c.name.c_str(), c.limitSeconds);
        if (c.figures.empty()) continue;
        std::printf("ms.%s %.1f\nwall.%s %.1f\nkib.%s %ld\n", c.name.c_str(), median(c.figures), c.name.c_str(),
                    median(c.walls), c.name.c_str(), c.peakKiB);
        std::printf("threads.%s %d\n", c.name.c_str(), c.peakThreads);
        std::printf("rounds.%s", c.name.c_str());
        for (const auto figure : c.figures) std::printf(" %.1f", figure);
        std::printf("\n");
        for (const auto& [key, numbers] : c.values)
            std::printf("value.%s.%s %g\n", c.name.c_str(), key.c_str(), median(numbers));
    }
    for (std::size_t k = 1; k < plan.contenders.size(); ++k) {
        const auto& peer = plan.contenders[k];
        const auto n = std::min(tool.figures.size(), peer.figures.size());
        if (n == 0) continue;
        std::vector<double> ratios;
        for (std::size_t r = 0; r < n; ++r) ratios.push_back(tool.figures[r] / peer.figures[r]);
        std::printf("ratio.%s %.2f %.2f %.2f\n", peer.name.c_str(), median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        auto plan = parse(argc, argv);
        const int rounds = runRounds(plan);
        report(plan, rounds);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_rounds: %s\n", failure.what());
        return 1;
    }
    return 0;
}
