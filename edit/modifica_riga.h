#pragma once

// The line editor: what becomes of one line of a file in a pass.

#include <cstddef>
#include <string>

#include "common/stato_riga.h"
#include "edit/editor_controls.h"
#include "platform/toolkit/toolkit.h"

namespace edit {

struct LineOutcome {
    std::string line;  // the line after editing
    common::Stato_Riga state = common::Stato_Riga::Nessuna;
};

// Searches the line for the text of Text1 without regard to letter case and, when Text2 trimmed
// is not empty, replaces each occurrence with Text2, asking for confirmation while Check1 is
// ticked. fullPath only names the file in the message boxes' titles.
//
// Text1, Text2 and Check1 are read through EditorControls, so every step sees them as the
// window holds them: they change only by a message box or the editor's own unticking of Check1.
// In search-only mode a matching line is Trovata, once however many occurrences it holds; with
// confirmation on the user is asked "Annullo messaggi (S/N) ?", and Yes unticks Check1. In
// replace mode each step replaces the first occurrence in the line as it stands, searching from
// its start, so replacements can meet and form new occurrences ("aa" by "a" turns "aaa" into
// "a"); each proposal is shown whole while Check1 is ticked, and a refusal ends the line as it
// stood before that step, Annullata.
//
// So that every line ends:
// - an empty search text matches nothing (Nessuna);
// - when the replacement holds the search text (letter case ignored), the search goes on after
//   the inserted replacement instead of from the start ("a" by "ab" turns "aaa" into "ababab");
// - at most MaxReplacementsPerByte * (bytes of the line + 1) replacements are made in one line;
//   only a replacement that keeps building new occurrences out of earlier ones ("ab" by "bba")
//   reaches that bound, and the line is then left as it stands, Sostituita.
// Lines of any length are edited in full. The cost grows with the length of the line and the
// number of replacements, not with their product.
inline constexpr std::size_t MaxReplacementsPerByte = 100;

LineOutcome Modifica_Riga(EditorControls& controls, const std::string& line, const std::string& fullPath);
// The same with the line taken: a line that comes out as it went in is the outcome's, not a copy.
LineOutcome Modifica_Riga(EditorControls& controls, std::string&& line, const std::string& fullPath);
// The same with the controls read from the toolkit for this line alone.
LineOutcome Modifica_Riga(platform::Toolkit& toolkit, const std::string& line, const std::string& fullPath);

}  // namespace edit
