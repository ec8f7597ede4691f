#pragma once
// The browsing pieces of a catalogue window put together over the window's
// own controls: the tree builder, the pane, the address bar, the activation
// and the list events, with the tree's and list's events wired to them. The
// window keeps its controls and its layout; it sets the hooks (status panel,
// command enabling, popups, playing) and places the pane.
#include <QObject>
#include <QPointer>

#include "catalogue/tree_builder.h"
#include "catalogue/ui/activation.h"
#include "catalogue/ui/address_bar.h"
#include "catalogue/ui/browsing_state.h"
#include "catalogue/ui/list_events.h"
#include "catalogue/ui/web_pane.h"

class QLabel;
class QLineEdit;

struct BrowsingControls {
    platform::KeyedTreeView &TV;
    platform::KeyedListView &LV;
    QLineEdit &WEPath;
    QLabel *ImgTreeFolder = nullptr;
    const platform::ImageMap *ImgDirTree = nullptr; // pictures of the tree, list, pane and bar
};

class Browsing : public QObject {
    Q_OBJECT
public:
    // The pane is made as a child of `paneParent`; the window places it. A pane
    // made without a parent (and never given one) goes with this object.
    Browsing(ADOclass &db, const BrowsingControls &controls, TreeLayout layout,
             platform::ProgressSink *progress = nullptr, QWidget *paneParent = nullptr);
    ~Browsing() override;

    BrowsingState state;
    TreeBuilder tree;
    QPointer<WebPane> pane;
    AddressBar address;
    Activation activation;
    ListEvents listEvents;

private:
    BrowsingControls controls_;
};
