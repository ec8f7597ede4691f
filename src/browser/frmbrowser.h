#pragma once
// Browser's catalogue window: the tree of groupings beside the list of the
// chosen node's items, with skinned scroll bars, inside the skin window.
#include <QWidget>
#include <optional>

namespace platform {
class ProgressSink;
}

namespace browser {

class BrowserPlayer;
class frmSkin;
struct BrowserState;

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    frmBrowser(frmSkin &skin, BrowserState &state, BrowserPlayer &player, platform::ProgressSink *progress,
               QWidget *parent = nullptr);
    ~frmBrowser() override;

    // The skin's list colours and font.
    void SetSkinLook(const QColor &text, const QColor &background, const QString &fontName);
    // The skin window's refresh button: every node but the root collapsed, the tree's thumb at the top.
    void RefreshTree();
    // The "Path" cell of the list's selected row, when it is a file row.
    std::optional<QString> SelectedFilePath() const;
    // Repaints the tree and the list.
    void RefreshViews();
    // A listing is under way.
    bool busy() const { return false; }

private:
    frmSkin &skin_;
    BrowserState &state_;
    BrowserPlayer &player_;
    platform::ProgressSink *progress_;
};

} // namespace browser
