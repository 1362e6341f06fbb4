/*
 * Keeps a file open from construction to destruction, so that its share mode makes conflicting
 * opens fail meanwhile. The constructor stores the Win32 handle as an int, and the destructor
 * turns it back to close it.
 */
#include <windows.h>

#include <stdexcept>

#include "tests/support/held_file.h"

namespace testing_support {

namespace {

// Windows handles have only 32 significant bits, so an int holds one; going through intptr_t
// sign-extends it, undoing the constructor's narrowing.
HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(descriptor)); }

}  // namespace

// Reading shares reading only, so a writer conflicts; writing shares nothing.
HeldFile::HeldFile(const std::filesystem::path& file, Use use) {
    const bool reading = use == Use::Reading;
    const HANDLE handle =
        CreateFileW(file.c_str(), reading ? GENERIC_READ : GENERIC_WRITE, reading ? FILE_SHARE_READ : 0, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + file.string());
    descriptor_ = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

HeldFile::~HeldFile() { CloseHandle(handleOf(descriptor_)); }

}  // namespace testing_support
