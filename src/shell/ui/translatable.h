#pragma once
// Windows whose texts come from the language file. A language change calls
// Translate on every open window that implements this, so no restart is needed;
// a window without it keeps its texts until it is opened again.
#include <QList>

class QWidget;

class Translatable {
public:
    virtual ~Translatable() = default;
    virtual void Translate() = 0;
};

// Every open window (top-level, or a window embedded in another) that translates
// itself, each once.
QList<Translatable *> openTranslatableWindows();
// Translate on each of them; returns how many were translated.
int translateOpenWindows();
