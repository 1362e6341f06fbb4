#pragma once

// What a host tells, when asked, of every change it makes to the disk: the tests' simulated power
// cut replays it. Nothing is told while no journal is set, which is how the program runs. Only the
// hosts and the tests of the file layer include this header.

#include "platform/internal_only.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/internal/files_host.h"

namespace platform::host {

// Each call comes once the change is made; paths are host paths, as the host used them.
class HostJournal {
public:
    virtual ~HostJournal() = default;
    virtual void wrote(FileHandle file, std::uint64_t offset, std::string_view bytes) = 0;
    virtual void cut(FileHandle file, std::uint64_t size) = 0;
    virtual void synced(FileHandle file) = 0;
    virtual void created(const std::string& path) = 0;
    virtual void linked(const std::string& source, const std::string& target) = 0;
    virtual void renamed(const std::string& from, const std::string& to) = 0;
    virtual void removed(const std::string& path) = 0;  // a file, a link or a whole folder
    virtual void folderMade(const std::string& path) = 0;
    virtual void folderSynced(const std::string& path) = 0;
};

// The journal told from now on, or none.
void setHostJournal(HostJournal* journal);
HostJournal* hostJournal();

}  // namespace platform::host
