/*
 * Publishes the length of List1 as decimal text, which Command8_Click later reads back as a
 * number, refusing to start at 0.
 */
#include "filelist/file_count.h"

#include <string>

#include "common/controls.h"

namespace filelist {

void showFileCount(platform::Toolkit& toolkit) {
    const int count = toolkit.listCount(controls::List1);
    toolkit.setText(controls::txtNUM_FILE, std::to_string(count));
    if (count > 0) {
        toolkit.setEnabled(controls::Command1, true);
        toolkit.setEnabled(controls::Command8, true);
    }
}

}  // namespace filelist
