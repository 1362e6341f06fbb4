#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/internal/files_read_ahead.h"
#include "tests/support/ahead_pace_seam.h"
#include "tests/support/host_entries.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::EntryKinds;
using platform::FileSystem;
using testing_support::TempDir;

// A tree of more folders than the reader keeps waiting: three levels of eight subfolders, each
// folder with two files, a hidden file and a hidden folder.
void makeWideTree(const TempDir& dir) {
    const std::vector<std::string> names{"a", "b", "c", "d", "e", "f", "g", "h"};
    std::vector<std::string> level{""};
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<std::string> next;
        for (const auto& folder : level) {
            for (const auto& name : names) next.push_back(folder + name + "/");
        }
        level = next;
        for (const auto& folder : level) {
            dir.write(folder + "one.txt", "1");
            dir.write(folder + "two.dat", "2");
            dir.write(folder + ".hidden.txt", "h");
            dir.makeFolder(folder + ".hidden");
            testing_support::hideDotEntry(dir / (folder + ".hidden.txt"));
            testing_support::hideDotEntry(dir / (folder + ".hidden"));
        }
    }
}

// One folder as the scan sees it: its files, then its entries with their attributes.
struct FolderSeen {
    std::string folder;
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::optional<int>>> entries;
    bool operator==(const FolderSeen&) const = default;
};

// Walks the tree as the load does: in each folder a pass for its files, a pass for its folders,
// then each subfolder's tree in enumeration order.
void walk(FileSystem& files, const std::string& folder, std::vector<FolderSeen>& seen) {
    FolderSeen here{folder, {}, {}};
    for (auto name = files.firstEntry(folder + "*.*", EntryKinds::NormalFiles); !name.empty();
         name = files.nextEntry()) {
        here.files.push_back(name);
    }
    std::vector<std::string> subfolders;
    for (auto name = files.firstEntry(folder + "*.*", EntryKinds::NormalFilesAndFolders); !name.empty();
         name = files.nextEntry()) {
        const auto attributes = files.attributes(folder + name);
        here.entries.emplace_back(name, attributes);
        if (name != "." && name != ".." && attributes && (*attributes & platform::FolderAttribute) != 0) {
            subfolders.push_back(folder + name + "\\");
        }
    }
    seen.push_back(std::move(here));
    for (const auto& subfolder : subfolders) walk(files, subfolder, seen);
}

// The wide tree and each of its folders as a walk that reads every listing itself sees them.
class ReadAhead : public testing::Test {
protected:
    void SetUp() override {
        makeWideTree(dir);
        FileSystem alone;
        walk(alone, root, seen);
        ASSERT_EQ(seen.size(), 1u + 8 + 64 + 512);
    }

    TempDir dir;
    const std::string root = dir.system() + "\\";
    std::vector<FolderSeen> seen;
};

TEST_F(ReadAhead, AWalkWithListingsReusedSeesWhatItsOwnReadingsSee) {
    FileSystem reused;
    for (int time = 0; time < 2; ++time) {
        reused.reuseListings(true);
        std::vector<FolderSeen> readAhead;
        walk(reused, root, readAhead);
        reused.reuseListings(false);
        EXPECT_EQ(readAhead, seen) << "walk " << time + 1;
    }
}

// The reader delayed at random at each of its steps: every walk ends, and sees the same.
TEST_F(ReadAhead, WalksEndAndSeeTheSameWithTheReaderDelayedAtRandom) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mutex mutex;
        std::mt19937 random(seed);
        const testing_support::PaceOfReaders pace(
            testing_support::AheadPace{std::size_t{64} << 20, [&](testing_support::AheadStep step, std::size_t) {
                                           if (step >= testing_support::AheadStep::CallerWaits) return;
                                           std::unique_lock lock(mutex);
                                           const auto pause = std::chrono::microseconds(random() % 300);
                                           lock.unlock();
                                           std::this_thread::sleep_for(pause);
                                       }});
        const testing_support::Watchdog watchdog("ReadAhead.WalksEnd... seed " + std::to_string(seed),
                                                 testing_support::HangLimit);
        FileSystem reused;
        reused.reuseListings(true);
        std::vector<FolderSeen> readAhead;
        walk(reused, root, readAhead);
        reused.reuseListings(false);
        EXPECT_EQ(readAhead, seen) << "seed " << seed;
    }
}

// The listing the reader hands out, as the names an enumeration of files and folders gives: a
// system entry (on Windows also one hidden by its attributes) is recorded but never given.
std::vector<std::string> namesOf(const std::optional<platform::FolderListing>& listing) {
    std::vector<std::string> names;
    if (listing) {
        for (std::size_t position = 0; position < listing->size(); ++position) {
            if (listing->kind(position) != platform::host::EntryKind::SystemEntry) {
                names.emplace_back(listing->name(position));
            }
        }
    }
    return names;
}

std::vector<std::string> enumerated(const std::string& folder) {
    FileSystem files;
    std::vector<std::string> names;
    for (auto name = files.firstEntry(folder + "*.*", EntryKinds::NormalFilesAndFolders); !name.empty();
         name = files.nextEntry()) {
        names.push_back(name);
    }
    return names;
}

TEST_F(ReadAhead, TheReaderHandsOutEachFolderOfAScanInItsOrder) {
    platform::ListingReadAhead reader(root, "*.*");
    for (const auto& folder : seen) {
        const auto listing = reader.take(folder.folder, "*.*");
        ASSERT_TRUE(listing) << folder.folder;
        EXPECT_EQ(namesOf(listing), enumerated(folder.folder)) << folder.folder;
    }
}

// Several readers, delayed at random, and a scan that passes over folders at random (as it does
// one that became a link, or everything below level 51): each folder the scan asks for comes as
// it is, in the scan's order, and the scan never waits for ever.
TEST_F(ReadAhead, ReadersSideBySideHandOutWhatTheScanAsksForWithFoldersPassedOver) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mutex mutex;
        std::mt19937 random(seed);
        const auto below = [&](unsigned n) {
            const std::lock_guard lock(mutex);
            return static_cast<unsigned>(random() % n);
        };
        const testing_support::PaceOfReaders pace(
            testing_support::AheadPace{std::size_t{64} << 20, [&](testing_support::AheadStep step, std::size_t) {
                                           if (step >= testing_support::AheadStep::CallerWaits) return;
                                           std::this_thread::sleep_for(std::chrono::microseconds(below(200)));
                                       }});
        const testing_support::Watchdog watchdog("ReadAhead.ReadersSideBySide... seed " + std::to_string(seed),
                                                 testing_support::HangLimit);
        const unsigned readers = 1 + seed % 5;
        platform::ListingReadAhead reader(root, "*.*", readers);
        std::size_t given = 0;
        std::size_t passedOver = 0;
        for (std::size_t at = 0; at < seen.size(); ++at) {
            // A folder passed over takes its whole tree with it: the walk lists a folder's tree
            // right after it, and a folder deeper than the next is inside it.
            if (at > 0 && below(8) == 0) {
                const auto depth = std::count(seen[at].folder.begin(), seen[at].folder.end(), '\\');
                while (at + 1 < seen.size() &&
                       std::count(seen[at + 1].folder.begin(), seen[at + 1].folder.end(), '\\') > depth) {
                    ++at;
                }
                ++passedOver;
                continue;
            }
            const auto listing = reader.take(seen[at].folder, "*.*");
            ASSERT_TRUE(listing) << seen[at].folder << " with " << readers << " readers";
            EXPECT_EQ(namesOf(listing), enumerated(seen[at].folder)) << seen[at].folder;
            ++given;
        }
        EXPECT_GT(given, 0u) << "seed " << seed;
        EXPECT_GT(passedOver, 0u) << "seed " << seed;
    }
}

TEST_F(ReadAhead, WhatTheReaderHasNotReadTheScanReadsItself) {
    {
        platform::ListingReadAhead reader(root, "*.*");
        EXPECT_FALSE(reader.take(root, "*.txt")) << "another pattern";
        EXPECT_FALSE(reader.take(dir.system("elsewhere\\"), "*.*")) << "a folder off the reader's way";
        // Whatever the reader still hands out after that is the folder as it is.
        for (const auto& folder : seen) {
            if (const auto listing = reader.take(folder.folder, "*.*")) {
                EXPECT_EQ(namesOf(listing), enumerated(folder.folder)) << folder.folder;
            }
        }
    }
    platform::ListingReadAhead missing(dir.system("gone\\"), "*.*");
    EXPECT_FALSE(missing.take(dir.system("gone\\"), "*.*")) << "a folder that cannot be opened";
}

}  // namespace
