#pragma once

// A file another program holds: a lease taken by the test process (POSIX), or a handle of it that
// shares no writing (Windows), which every other opening that conflicts with it meets while it
// lasts.

#include <filesystem>

namespace testing_support {

class HeldFile {
public:
    // Reading: the holder reads the file, so opening it for writing conflicts. Writing: the holder
    // writes it, so any other opening conflicts.
    enum class Use { Reading, Writing };

    // Takes the lease on an existing file; throws when the host refuses it.
    HeldFile(const std::filesystem::path& file, Use use);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int descriptor_ = -1;  // a Windows handle fits: it has 32 significant bits
    void (*previousSigio_)(int) = nullptr;
};

}  // namespace testing_support
