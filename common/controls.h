#pragma once

// The controls of the main window frmALBUM, one constant each, as its table (app/window_layout.cpp)
// builds them. The core names controls only through these, so a name with a slip does not
// compile; an array's element is written with its index, controls::Label6(4).

#include "platform/toolkit/toolkit.h"

// A constant whose name and text are the control's name, written once.
#define TESSITORE_CONTROL(name) inline constexpr platform::Control name{#name};
#define TESSITORE_CONTROL_ARRAY(name, count) inline constexpr platform::ControlArray name{#name, count};

namespace controls {

TESSITORE_CONTROL(Label1)
TESSITORE_CONTROL(txtPATH_RICERCA)
TESSITORE_CONTROL(Command7)
TESSITORE_CONTROL(Label2)
TESSITORE_CONTROL(txtESTENSIONE)
TESSITORE_CONTROL(Label3)
TESSITORE_CONTROL(Label5)
TESSITORE_CONTROL(txtNOME_FILE_LOG)
TESSITORE_CONTROL(Command6)
TESSITORE_CONTROL(List1)
TESSITORE_CONTROL(Frame1)
TESSITORE_CONTROL_ARRAY(Option3, 2)
TESSITORE_CONTROL_ARRAY(Image1, 2)
TESSITORE_CONTROL_ARRAY(Label6, 7)
TESSITORE_CONTROL(Command2)
TESSITORE_CONTROL(Command3)
TESSITORE_CONTROL(cmdCONFERMA)
TESSITORE_CONTROL(Command1)
TESSITORE_CONTROL(Text1)
TESSITORE_CONTROL(Command8)
TESSITORE_CONTROL(Text2)
TESSITORE_CONTROL(Check3)
TESSITORE_CONTROL(Check1)
TESSITORE_CONTROL(cmdIns_File)
TESSITORE_CONTROL(cmdCANC_FILE)
TESSITORE_CONTROL(Label4)
TESSITORE_CONTROL(txtNUM_FILE)
TESSITORE_CONTROL(Shape1)
TESSITORE_CONTROL(Label8)
TESSITORE_CONTROL(Option1)
TESSITORE_CONTROL(Option2)
TESSITORE_CONTROL(cmdFINE)
TESSITORE_CONTROL(CommonDialog1)

}  // namespace controls

#undef TESSITORE_CONTROL
#undef TESSITORE_CONTROL_ARRAY
