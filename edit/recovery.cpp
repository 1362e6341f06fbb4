/*
 * Runs the recovery in keeping with a callback that shows its texts in the window, and at start-up
 * does so only under the program folder's lock.
 */
#include "edit/recovery.h"

#include "keeping/file_in_progress.h"
#include "keeping/pass_lock.h"

namespace edit {

void recoverInterruptedFile(platform::Toolkit& toolkit, platform::FileSystem&) {
    keeping::recoverInterruptedFile(toolkit.programFolder(), [&toolkit](const std::string& text) {
        toolkit.beep();
        toolkit.messageBox(text, platform::Buttons::Ok);
    });
}

void recoverAtStart(platform::Toolkit& toolkit, platform::FileSystem& files) {
    platform::FileLock lock;
    // A file in progress may belong to the pass holding the lock, so a refused lock skips the
    // recovery silently.
    if (keeping::takePassLock(lock, toolkit.programFolder())) recoverInterruptedFile(toolkit, files);
}

}  // namespace edit
