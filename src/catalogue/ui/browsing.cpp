/*
 * Joins the browsing pieces over the window's controls and one shared state, then routes the tree
 * view's signals and the address bar's openNode to the activation.
 */
#include "catalogue/ui/browsing.h"

#include <QLineEdit>

#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"

// Members are built in the order the class declares them. The activation binds the state, the
// pane, the address bar and the tree's CD labels, so these must stay declared before it.
Browsing::Browsing(ADOclass &db, const BrowsingControls &c, TreeLayout layout, platform::ProgressSink *progress,
                   QWidget *paneParent)
    : tree(db, c.TV.nodes(), std::move(layout), progress),
      pane(new WebPane(c.ImgDirTree, paneParent)),
      address(c.WEPath, c.ImgTreeFolder, c.TV.nodes(), c.ImgDirTree),
      activation(db, state, c.TV, c.LV, *pane, address, tree.CDLabels()),
      listEvents(c.LV, *pane, state, activation),
      controls_(c)
{
    c.TV.setImageMap(c.ImgDirTree);
    c.LV.setImageMap(c.ImgDirTree);
    pane->setList(&c.LV);
    address.openNode = [this](const QString &key) { activation.OpenNode(key); };
    connect(&c.TV, &platform::KeyedTreeView::nodeClick, &activation, &Activation::TV_NodeClick);
    connect(&c.TV, &platform::KeyedTreeView::nodeExpanded, &activation, &Activation::TV_Expand);
    connect(&c.TV, &platform::KeyedTreeView::nodeCollapsed, &activation, &Activation::TV_Collapse);
    connect(&c.TV, &platform::KeyedTreeView::keyReleased, &activation, &Activation::TV_KeyUp);
    connect(&c.TV, &platform::KeyedTreeView::pressed, &activation, &Activation::TV_Click);
}

Browsing::~Browsing()
{
    // The pictures belong to the window, which may let them go before its controls.
    controls_.TV.setImageMap(nullptr);
    controls_.LV.setImageMap(nullptr);
    // The QPointer is null if the pane was already deleted; a pane with a parent is left to that
    // parent.
    if (pane && !pane->parent())
        delete pane.data();
}
