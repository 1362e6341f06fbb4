#pragma once

// The replacement log of a pass: one section per file opened (a blank line and a header), one
// record per line found, changed or refused. Every line ends with CR LF.

#include <string>

#include "edit/stato_riga.h"
#include "platform/files.h"
#include "platform/toolkit.h"

namespace logfile {

class Elenco_Sostituzioni {
public:
    Elenco_Sostituzioni(platform::Toolkit& toolkit, platform::FileSystem& files) : toolkit_(toolkit), files_(files) {}

    // Closes the log if open, then creates or empties the file. A failure is reported to the user
    // here, and the later writes of the pass are dropped.
    void Apre_Elenco(const std::string& logPath);
    void Scrive_Intestazione(const std::string& fullPath);
    void Scrive_Esito(const std::string& newLine, edit::Stato_Riga stato);
    void Chiude_Elenco();

private:
    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
    platform::TextOutput output_;
};

}  // namespace logfile
