/*
 * Shows the number of entries of List1 in txtNUM_FILE and enables two commands when there is at
 * least one; an empty list leaves their state alone.
 */
#include "filelist/numero_file.h"

#include <string>

namespace filelist {

void Mostra_Numero_File(platform::Toolkit& toolkit) {
    const int count = toolkit.listCount("List1");
    toolkit.setText("txtNUM_FILE", std::to_string(count));
    if (count > 0) {
        toolkit.setEnabled("Command1", true);
        toolkit.setEnabled("Command8", true);
    }
}

}  // namespace filelist
