#include "app/window_layout.h"

#include <initializer_list>

#include "common/controls.h"

namespace app {

namespace {

using platform::Control;
using platform::ControlKind;
using platform::ControlSpec;
using platform::Font;
using platform::Rgb;

const Font defaultFont{"MS Sans Serif", 8.25, false};
const Font boldFont{"MS Sans Serif", 8.25, true};
const Font stepNumberFont{"MS Sans Serif", 13.5, true};
const Font titleFont{"Arial", 9.75, true};

// Fields not given here keep the defaults of ControlSpec until a wrapper or a later assignment
// changes them. The four numbers are left, top, width and height, all int, so a swapped pair still
// compiles. List1 with 8, 88, 434, 355 therefore reaches from 8 to 442 across and from 88 to 443
// down.
ControlSpec control(Control name, ControlKind kind, std::string text, int left, int top, int width, int height,
                    Font font = defaultFont) {
    ControlSpec c;
    c.name = name.name();
    c.kind = kind;
    c.text = std::move(text);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.font = std::move(font);
    return c;
}

// Like the wrappers below, takes its own copy of the description and returns it changed, so the
// argument may be a temporary or another wrapper's result.
ControlSpec coloured(ControlSpec c, Rgb background) {
    c.background = background;
    return c;
}

ControlSpec disabled(ControlSpec c) {
    c.enabled = false;
    return c;
}

ControlSpec ticked(ControlSpec c) {
    c.ticked = true;
    return c;
}

// Records only the frame's name; the position is left as given and counts from the frame's corner.
// Option3(0) at 8, 13 in Frame1 at 8, 440 thus lies at 16, 453 in the window. The container also
// sets the Option3 pair apart from Option1 and Option2, which have none.
ControlSpec inFrame(ControlSpec c, Control frame) {
    c.container = frame.name();
    return c;
}

ControlSpec picture(ControlSpec c, std::string name) {
    c.picture = std::move(name);
    return c;
}

// Keeps the given order, which matters because the result is used as the focus order. The texts
// come from the same name() that control() stores, so both lists spell a control alike.
std::vector<std::string> names(std::initializer_list<Control> controls) {
    std::vector<std::string> texts;
    for (const auto c : controls) texts.push_back(c.name());
    return texts;
}

}  // namespace

platform::WindowSpec windowLayout(const std::string& productNameLine) {
    using K = ControlKind;
    using namespace controls;
    platform::WindowSpec w;
    w.name = "frmALBUM";
    w.caption = productNameLine;
    w.clientWidth = 619;
    w.clientHeight = 473;

    auto countBox = coloured(control(txtNUM_FILE, K::TextBox, "", 536, 366, 65, 19), {128, 255, 128});
    countBox.readOnly = true;

    auto titleShadow = control(Label6(5), K::Label, productNameLine, 261, 448, 249, 17, titleFont);
    titleShadow.transparent = true;
    auto title = control(Label6(4), K::Label, productNameLine, 262, 447, 249, 17, titleFont);
    title.foreground = Rgb{128, 128, 255};

    auto dialog = control(CommonDialog1, K::OpenDialog, "", 0, 0, 0, 0);
    dialog.visible = false;

    w.controls = {
        control(Label1, K::Label, "Cartella di input files", 8, 19, 121, 17),
        coloured(control(txtPATH_RICERCA, K::TextBox, "C:\\TOVERIN\\", 128, 16, 281, 19), {255, 255, 128}),
        control(Command7, K::Button, "...", 408, 16, 33, 19),
        control(Label2, K::Label, "Ricerca files con estensione ", 8, 43, 145, 17),
        control(txtESTENSIONE, K::TextBox, "*", 152, 40, 41, 19),
        control(Label3, K::Label, " ( * per tutti i files) oppure (.txt/.doc)", 205, 42, 248, 17,
                Font{"Arial", 9, true}),
        control(Label5, K::Label, "Nome Elenco Sostituzioni", 8, 67, 129, 17),
        control(txtNOME_FILE_LOG, K::TextBox, "", 143, 64, 265, 19),
        control(Command6, K::Button, "...", 408, 64, 33, 19),
        control(List1, K::ListBox, "", 8, 88, 434, 355),
        control(Frame1, K::Frame, "", 8, 440, 164, 33),
        inFrame(control(Option3(0), K::OptionButton, "Selez.tutti", 8, 13, 73, 13), Frame1),
        inFrame(control(Option3(1), K::OptionButton, "Deselez.tutti", 80, 13, 81, 13), Frame1),
        picture(control(Image1(0), K::Image, "", 176, 445, 40, 28), "flag_it"),
        picture(control(Image1(1), K::Image, "", 216, 445, 40, 28), "flag_uk"),
        titleShadow,
        title,
        control(Label6(0), K::Label, "1", 443, 0, 12, 26, stepNumberFont),
        control(Command2, K::Button, "Nuovo elenco files", 457, 0, 154, 23),
        control(Label6(1), K::Label, "2", 443, 31, 12, 24, stepNumberFont),
        control(Command3, K::Button, "Sfoglia / Ricerca   Cartella/Directory...", 457, 24, 154, 33, boldFont),
        control(Label6(2), K::Label, "3", 443, 70, 12, 24, stepNumberFont),
        control(cmdCONFERMA, K::Button, "Carica i nomi dei files della estensione indicata", 457, 61, 154, 44,
                boldFont),
        control(Label6(3), K::Label, "4", 443, 120, 12, 24, stepNumberFont),
        disabled(control(Command1, K::Button, "Cerca il testo", 456, 120, 154, 25, boldFont)),
        control(Text1, K::TextBox, "", 448, 152, 169, 19),
        control(Label6(6), K::Label, "5", 443, 176, 12, 24, stepNumberFont),
        disabled(control(Command8, K::Button, "Sostituisci con il testo", 456, 176, 154, 25, boldFont)),
        control(Text2, K::TextBox, "", 448, 208, 169, 19),
        ticked(control(Check3, K::CheckBox, "Elimina files e cartelle inutili", 456, 240, 161, 17)),
        ticked(control(Check1, K::CheckBox, "Chiede conferma sostituzione", 456, 264, 161, 17)),
        control(cmdIns_File, K::Button, "Inserisce un solo file in elenco", 458, 314, 153, 22),
        control(cmdCANC_FILE, K::Button, "Elimina files selez. da elenco", 458, 336, 153, 22),
        control(Label4, K::Label, "N.files trovati", 464, 367, 73, 17),
        countBox,
        control(Shape1, K::Shape, "", 445, 392, 171, 39),
        control(Label8, K::Label, "Nome files con", 448, 400, 73, 17),
        control(Option1, K::OptionButton, "Maiuscole", 538, 398, 72, 13),
        control(Option2, K::OptionButton, "Minuscole", 538, 415, 72, 13),
        control(cmdFINE, K::Button, "F I N E", 554, 433, 63, 33, boldFont),
        dialog,
    };

    // clang-format off
    w.focusOrder = names({txtPATH_RICERCA, txtESTENSIONE, txtNOME_FILE_LOG, txtNUM_FILE, Option3(0), Option3(1),
                          Command7, Command6, Command2, Command3, cmdCONFERMA, Command1, cmdIns_File, cmdCANC_FILE,
                          cmdFINE, List1, Check3, Text1, Command8, Text2, Option2, Option1, Check1});
    // clang-format on
    return w;
}

}  // namespace app
