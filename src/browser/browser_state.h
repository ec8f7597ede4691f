#pragma once
// What Browser's windows share while it runs: the skin in use and its folder,
// whether start-up is over, the skin's list colours and font, and the tree's
// width. The program owns one and hands it to its windows.
#include <QColor>
#include <QString>

#include "browser/skin_folder.h"

namespace browser {

inline constexpr qint32 kDefaultInitialTVWidth = 3000;

struct BrowserState {
    // The skin archive's file name; empty for the built-in skin.
    QString CurrentSkin;
    SkinFolder skinFolder;
    // The skin window and the catalogue window stand: repaints refit the catalogue window.
    bool StartupDone = false;
    QColor NormalColor = QColor(0, 255, 0);
    QColor NormalBGColor = QColor(0, 0, 0);
    QString SkinFontName = QStringLiteral("Arial");
    // The tree's width in twips.
    qint32 InitialTVWidth = kDefaultInitialTVWidth;
};

} // namespace browser
