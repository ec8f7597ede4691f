#pragma once
// The browsing pieces put into the catalogue window: the keyed tree and list
// the window holds, the information pane in its pctWeb place, the address
// bar, the status panel "Blank", the file commands' and the lists command's
// state, the list's popups, Select All and Invert Selection, the tree built
// when the window asks for it and its group nodes re-texted after a change of
// language.
#include <memory>

class Browsing;
class frmMain;

std::unique_ptr<Browsing> AttachBrowsing(frmMain &window);
