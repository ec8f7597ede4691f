#pragma once
// Every text a window shows, by the place of the control that shows it, so
// that two looks at one window can be compared text by text: the window's
// title, and of its shown controls the captions of labels, buttons and
// frames, tool tips, the entries of choice lists, column headers and the rows
// of lists and trees, the text of text boxes and documents; and the items of
// its menu bar and tool bar.
#include <QString>
#include <map>

class QWidget;

// Keyed "place|what": the place names the control from the window down (each
// step its object name, else its kind and its rank among its kind), what
// names the text ("text", "title", "toolTip", "item 2", "header 1", ...).
std::map<QString, QString> ShownTexts(const QWidget &window);

// The texts of the places where `now` and `wanted` differ, one line each
// (a place missing from one side shows "<none>").
QString DifferingTexts(const std::map<QString, QString> &now, const std::map<QString, QString> &wanted);
