#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "platform/posix/posix_host.h"

namespace {

// The errors that carry the system's words, and one number the system does not know.
struct ReasonCase {
    int errnoValue;
    int code;
};
const ReasonCase reasonCases[] = {
    {EFBIG, platform::ErrDiskFull},       {EDQUOT, platform::ErrDiskFull},
    {ELOOP, platform::ErrPathFileAccess}, {ENAMETOOLONG, platform::ErrPathFileAccess},
    {4000, platform::ErrPathFileAccess},
};

// Read ahead on threads of their own, files fail there too: every thread gets its own error's
// words, whatever the others are being told at the same time.
TEST(FileErrors, TheSystemsWordsGoAlongOnEveryThread) {
    std::vector<std::string> expected;
    for (const auto& c : reasonCases) {
        const std::string words = std::strerror(c.errnoValue);
        expected.push_back(words);
        const auto error = platform::host::errorFor(c.errnoValue, {});
        EXPECT_EQ(error.code, c.code) << words;
        EXPECT_NE(error.description.find("(" + words + ")"), std::string::npos) << error.description;
    }
    constexpr std::size_t Threads = 8;
    std::vector<std::string> wrong(Threads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < 2000 && wrong[t].empty(); ++i) {
                const auto k = (i + t) % std::size(reasonCases);
                const auto error = platform::host::errorFor(reasonCases[k].errnoValue, {});
                if (error.description.find("(" + expected[k] + ")") == std::string::npos) wrong[t] = error.description;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < Threads; ++t) EXPECT_EQ(wrong[t], "") << "thread " << t;
}

}  // namespace
