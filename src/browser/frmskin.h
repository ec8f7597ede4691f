#pragma once
// Browser's outer window: no frame of the desktop's, titled "Shelfview", its
// whole surface painted from the skin. The title pieces move it, the grip in
// the bottom-right corner sizes it, the bottom bar's buttons refresh the tree
// and open the menu, the title's right corner ends the program, and the
// catalogue window lives in its middle. The title shows the active or the
// inactive row of the skin as the program gains or loses the focus.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "browser/skin_layout.h"
#include "shell/ui/icon_list.h"

class QLabel;
class IconPopupMenu;
class cLogo;
namespace platform {
class ProgressSink;
}

namespace browser {

class BrowserPlayer;
class SkinPicture;
class frmBrowser;
struct BrowserState;

class frmSkin : public QWidget {
    Q_OBJECT
public:
    // What the window asks of the program around it.
    struct Hooks {
        std::function<void()> QuitProgram;
        std::function<void()> ShowAbout;
    };

    // The window's load: its pieces, the skin's pictures and background,
    // its placement and its menu.
    frmSkin(BrowserState &state, BrowserPlayer &player, Hooks hooks, platform::ProgressSink *progress = nullptr);
    ~frmSkin() override;

    // Paints one piece of `source` into `dest` (pixels; height before width).
    void CropImage(SkinPicture &dest, const QImage &source, double X1, double Y1, double Height1, double Width1,
                   double X2, double Y2, double Height2, double Width2);
    // Places and paints every piece, gives the catalogue window (loaded on
    // first use) the skin's colours and font and fits it into the middle.
    void LoadSkin();
    // Empties and removes the skin folder.
    void DeleteSkin();
    // Sizes and draws the menu's side bar.
    void LogoDraw();

    // Switches to the skin archive `Name` (a file name in the player's Skins
    // folder), or to the skin the player uses when it is empty.
    void ChangeSkin(QString Name);

    // Where the catalogue window's loads name their steps; none when null.
    void setProgress(platform::ProgressSink *progress) { progress_ = progress; }
    // Runs `action` now, or, while the catalogue window is in the middle of a
    // listing (which lets the event loop run) or a skin is being changed, as
    // soon as it is not: what unloads the catalogue window never pulls it
    // from under a listing.
    void whenIdle(std::function<void()> action);
    static constexpr int kIdleRetryMs = 50;

    // The catalogue window, loaded on first use; and its unload.
    frmBrowser *CatalogueWindow();
    frmBrowser *loadedCatalogueWindow() const { return browser_.get(); }
    void UnloadCatalogueWindow();
    // Puts the catalogue window into the middle of the frame, at its size, and shows it.
    void FitCatalogueWindow();

    // The skin's pictures: mb.bmp (pctOrig) and pledit.bmp (pctPledit).
    const QImage &pctOrig() const { return pctOrig_; }
    const QImage &pctPledit() const { return pctPledit_; }
    SkinPicture &piece(SkinPiece p) const { return *pieces_[size_t(p)]; }
    QWidget *pctContainer() const { return pctContainer_; }
    QLabel *lblAddress() const { return lblAddress_; }
    // The address of the catalogue window's selection, shown as typed (its
    // start left out when it is longer than the label).
    void setAddress(const QString &text);
    QString address() const { return address_; }
    // The pictures' own layout for the window's size now.
    FrameLayout layout() const;

    // 0 while the program is active, 1 while it is not.
    int TitleRow() const { return titleRow_; }
    // The program gained or lost the focus: one repaint when that changed.
    void ApplicationStateChanged(Qt::ApplicationState state);
    // How many times LoadSkin painted the frame.
    int paintCount() const { return paintCount_; }

    // Writes the window's placement (twips) into both "Preferences" and
    // "Last Safe Configuration"; nothing while it is minimised or maximised.
    void SavePlacement();

    // The menu.
    IconPopupMenu &cp() const { return *cp_; }
    const IconList &Mns() const { return mns_; }
    const QImage &picSideBar() const { return picSideBar_; }
    // Opens the menu at a screen position in pixels (-1: at the pointer); returns the chosen key.
    QString ShowPopupMenu(double X, double Y);
    void cp_Click(int ItemNumber);
    // The menu's item keys, in order (for the tests and the screenshots).
    QStringList menuKeys() const;

    // The mouse areas over the frame (for the tests).
    QWidget *lblButton(SkinPiece pressed) const;
    QWidget *lblExit() const { return lblExit_; }
    QWidget *labShangle(int index) const { return labShangle_[size_t(index)]; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void loadPictures();
    void placeWindow();
    void buildMenu();
    int AddMenuItem(const QString &Caption, const QString &Key, bool Enabled, const QString &IconKey,
                    int ParentIndex);
    void Form_Resize();
    void PlaceSizeGrip();
    void paintPiece(SkinPiece p, const FrameLayout &layout);
    void applySkinText();
    enum class Drag { None, Move, Size };
    // Moving and sizing by the mouse: the desktop's own when it offers it,
    // else followed here from the mouse's moves.
    void DragWindow(QMouseEvent *event);
    void startGripResize(QMouseEvent *event);
    bool followDrag(QMouseEvent *event);
    void holdFrame(Drag how, QMouseEvent *event);
    void placeDragged(QPoint by);
    void buttonDown(SkinPiece pressed);
    void buttonUp(SkinPiece pressed);
    void PlayMP3(const QString &File);
    void showAddress();
    void quitSoon();
    // A skin's picture, or the one given when it is missing or does not load.
    static QImage skinPicture(const QString &folder, const QString &name, const QImage &otherwise);

    BrowserState &state_;
    BrowserPlayer &player_;
    Hooks hooks_;
    platform::ProgressSink *progress_;
    std::unique_ptr<frmBrowser> browser_;

    QImage pctOrig_;
    QImage pctPledit_;
    std::array<SkinPicture *, kPieceCount> pieces_{};
    QWidget *pctContainer_ = nullptr;
    std::array<QWidget *, 5> buttons_{}; // lblBack ... lblMenu
    QWidget *lblExit_ = nullptr;
    QLabel *lblAddress_ = nullptr;
    QString address_;
    std::array<QWidget *, 2> labShangle_{};

    int titleRow_ = 0;
    bool wasActive_ = false;
    int paintCount_ = 0;
    bool painting_ = false;
    bool changingSkin_ = false;

    // The title or the grip held; the move or resize begins once the pointer moved past the drag distance.
    Drag drag_ = Drag::None;
    bool dragStarted_ = false;
    QPointF dragFrom_;
    QRect dragGeometry_;

    IconList mns_;
    std::unique_ptr<cLogo> sideBar_;
    QImage picSideBar_;
    IconPopupMenu *cp_ = nullptr;
};

} // namespace browser
