#include "browser/frmbrowser.h"

#include "browser/browser_state.h"
#include "browser/frmskin.h"

namespace browser {

frmBrowser::frmBrowser(frmSkin &skin, BrowserState &state, BrowserPlayer &player, platform::ProgressSink *progress,
                       QWidget *parent)
    : QWidget(parent), skin_(skin), state_(state), player_(player), progress_(progress)
{
    setObjectName(QStringLiteral("frmBrowser"));
}

frmBrowser::~frmBrowser() = default;

void frmBrowser::SetSkinLook(const QColor &text, const QColor &background, const QString &fontName)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
    setAutoFillBackground(true);
    (void)fontName;
}

void frmBrowser::RefreshTree() {}

std::optional<QString> frmBrowser::SelectedFilePath() const
{
    return std::nullopt;
}

void frmBrowser::RefreshViews()
{
    update();
}

} // namespace browser
