#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "tests/support/held_file.h"

namespace testing_support {

// A conflicting opening tells the holder by SIGIO, which would end the test process.
HeldFile::HeldFile(const std::filesystem::path& file, Use use) : previousSigio_(std::signal(SIGIO, SIG_IGN)) {
    descriptor_ = open(file.c_str(), (use == Use::Reading ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
    if (descriptor_ < 0 || fcntl(descriptor_, F_SETLEASE, use == Use::Reading ? F_RDLCK : F_WRLCK) != 0) {
        if (descriptor_ >= 0) close(descriptor_);
        std::signal(SIGIO, previousSigio_);
        throw std::runtime_error("no lease on " + file.string());
    }
}

HeldFile::~HeldFile() {
    fcntl(descriptor_, F_SETLEASE, F_UNLCK);
    close(descriptor_);
    std::signal(SIGIO, previousSigio_);
}

}  // namespace testing_support
