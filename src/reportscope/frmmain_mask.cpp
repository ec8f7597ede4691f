// The mask editor: a second instance of the window whose tree offers the tag
// fields and a separator and whose list is the mask, built by dragging
// fields onto it and taken apart by dragging rows back onto the tree.
#include <QCursor>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include "catalogue/ui/web_pane.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "reportscope/frmmain.h"
#include "reportscope/tag_mask.h"
#include "reportscope/viewer.h"
#include "shell/translation.h"
#include "shell/ui/icon_popup_menu.h"

namespace reportscope {
namespace {

// Key of the tree's root node and also of the list's first column. The root is only a heading, so
// drags and drops refuse this key.
const QString kFields = QStringLiteral("Fields");
const QString kSeparatorNode = QStringLiteral("-");
// Prefix that marks a row's stored element as literal text instead of a field: the separator "_"
// is kept as "<sep>_". It stays inside the editor and is cut off again when the mask is built.
const QString kSeparatorTag = QStringLiteral("<sep>");
const QString kFieldImage = QStringLiteral("Field");
const QString kExample = QStringLiteral("Example");
// What a drag inside the editor carries: where it began.
const QString kDragKind = QStringLiteral("application/x-tunekit-mask-element");

QString dragHint()
{
    return ReportscopeText("DragAndDropTheFieldsToCreateTheMask", "Drag & Drop the fields to create the mask");
}

} // namespace

void frmMain::submnuSetTasksMask_Click()
{
    if (runActive_)
        return;
    // A local object with this window as its parent, so GetMask() must hand it back to that parent
    // before it returns; it is destroyed when this function ends.
    frmMain editor(viewer_, true, this);
    editor.setWindowTitle(QStringLiteral("Tag's Mask"));
    editor.pane->setFolderCaption(QStringLiteral("Tag's Mask"));
    editor.pane->WebToolTip->setText(dragHint());
    ShowWebPane(true, editor);
    Mask = editor.GetMask(Mask);
    Panel(QStringLiteral("Playing"))->setText(QStringLiteral("Tag's mask: ") + Mask);
    repaint();
    LV->viewport()->update();
}

QString frmMain::GetMask(const QString &LoadedMask)
{
    {
        // The inner braces end the batch before the loop below looks up nodes by key.
        platform::KeyedTreeModel::Batch batch(TV->nodes());
        TV->nodes().clear();
        TV->nodes().add({}, kFields, ReportscopeText("Fields", "Fields"), QStringLiteral("closed"), QStringLiteral("open"));
        TV->nodes().setExpanded(kFields, true);
        for (const QString &field : MaskFields())
            AddFieldNode(field);
        AddFieldNode(kSeparatorNode, true);
    }
    pane->WebToolTip->setText(dragHint());
    LV->rows().clear();
    // Cleared together with the rows, since each entry belongs to a row key. The row counter runs
    // on, so keys are not reused.
    rowTags_.clear();
    LV->setColumns({{kFields, ReportscopeText("Fields", "Fields"), 2000}, {kExample, ReportscopeText("Example", "Example"), 0}});
    const QStringList elements = LoadedMask.isEmpty() ? QStringList() : MaskElements(LoadedMask);
    for (const QString &element : elements) {
        // An element that is the key of a field node becomes a field row showing the node's
        // caption. Anything else is separator text: "_" matches no node and is stored as "<sep>_",
        // while "-" does find a node and is therefore excluded by name.
        const platform::TreeNode *node = TV->nodes().node(element);
        if (node && node->key != kSeparatorNode)
            addMaskRow(node->text, kFieldImage, element);
        else
            addMaskRow(element, kFieldImage, kSeparatorTag + element);
    }
    // Only the example cells and the pane matter here; the returned mask is dropped.
    UpdateMaskExample();

    // The editor is shown modally inside a dialog of its own; closing it
    // always takes the mask as the list stands.
    QDialog dialog(parentWidget());
    dialog.setObjectName(QStringLiteral("frmMask"));
    dialog.setWindowTitle(windowTitle());
    dialog.setWindowIcon(windowIcon());
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Remembered now because the next call replaces the parent with the dialog.
    QWidget *previousParent = parentWidget();
    // The Qt::Widget flag turns this main window into an ordinary child that the dialog's layout
    // can hold.
    setParent(&dialog, Qt::Widget);
    layout->addWidget(this);
    dialog.resize(platform::pixelsFromTwips(8400), platform::pixelsFromTwips(5200));
    show();
    platform::dialogs().showModal(dialog);
    // Has to come before the save and the return, which both read Mask; nothing in this function
    // assigns it.
    Form_Unload();
    // The window must leave the dialog before the dialog is destroyed at the end of this function.
    // A QDialog deletes its children, and this object belongs to the caller.
    layout->removeWidget(this);
    hide();
    setParent(previousParent, Qt::Window);
    platform::settings::save(kProgram, prefs::kPreferences, kTagMask, Mask);
    return Mask;
}

// The untranslated name is the node's key and later the mask element; only the caption is
// translated, so a mask does not depend on the language.
void frmMain::AddFieldNode(const QString &name, bool isSeparator)
{
    Q_UNUSED(isSeparator); // the separator is told apart by its key
    const QString caption = GetTranslation(QStringLiteral("ColumnHeaders"), name, name);
    TV->nodes().add(kFields, name, caption, kFieldImage, kFieldImage);
}

// The text shown may be a translated caption, so the element is stored separately under the row's
// key. One field can be dropped twice and then has two rows, such as f1 and f2, with the same
// element.
void frmMain::addMaskRow(const QString &rowText, const QString &image, const QString &tag)
{
    // Keys only need to differ from each other: a number never used before.
    QString key;
    do
        key = u'f' + QString::number(++nextRowNumber_);
    while (LV->rows().findRow(key) >= 0);
    LV->rows().addRow(key, rowText, image);
    rowTags_.insert(key, tag);
}

// Goes through the row's key, so removing a row above does not shift the elements. A row without
// an entry gives an empty string.
QString frmMain::RowTag(int row) const
{
    return rowTags_.value(LV->rows().rowKey(row));
}

// Builds two strings in one pass: the example from the row texts, the mask from the stored
// elements. Rows "Titel" (element "Title") and "-" give the example "Titel -.mp3" and the mask
// "Title -". The mask is returned, not stored; an empty list gives an empty one.
QString frmMain::UpdateMaskExample()
{
    QString example;
    QString mask;
    const int rows = LV->rows().count();
    for (int row = 0; row < rows; ++row) {
        example += LV->rows().rowText(row) + u' ';
        const QString tag = RowTag(row);
        mask += (tag.startsWith(kSeparatorTag) ? tag.mid(kSeparatorTag.size()) : tag) + u' ';
    }
    const QString shown = example.trimmed() + QStringLiteral(".mp3");
    // A second pass, because every row shows the whole example and it is complete only after the
    // first.
    for (int row = 0; row < rows; ++row)
        LV->rows().setCell(row, kExample, shown);
    ShowWebInfo(*LV, *this);
    return mask.trimmed();
}

void frmMain::TV_OLEStartDrag()
{
    draggedNode_ = TV->selectedKey();
}

void frmMain::LV_OLEStartDrag()
{
    draggedRow_ = LV->selectedRow();
}

void frmMain::LV_OLEDragDrop()
{
    DropNodeOnList(draggedNode_);
}

void frmMain::TV_OLEDragDrop()
{
    DropRowOnTree(draggedRow_);
}

bool frmMain::DropNodeOnList(const QString &nodeKey)
{
    const platform::TreeNode *node = TV->nodes().node(nodeKey);
    if (!node || node->key == kFields)
        return false;
    const bool separator = node->key == kSeparatorNode;
    addMaskRow(node->text, node->image, separator ? kSeparatorTag + node->text : node->key);
    UpdateMaskExample();
    return true;
}

// The key is read before the removal, as the row number no longer leads to it afterwards.
// Resetting the dragged row keeps a repeated drop from removing the row that moved up into its
// place.
bool frmMain::DropRowOnTree(int row)
{
    const QString key = LV->rows().rowKey(row);
    if (key.isEmpty() || !LV->rows().removeRow(row))
        return false;
    rowTags_.remove(key);
    draggedRow_ = -1;
    UpdateMaskExample();
    return true;
}

void frmMain::startDrag(QWidget *source)
{
    const bool fromTree = source == TV;
    if (fromTree) {
        TV_OLEStartDrag();
        if (draggedNode_.isEmpty() || draggedNode_ == kFields)
            return;
    } else {
        LV_OLEStartDrag();
        if (draggedRow_ < 0)
            return;
    }
    auto *data = new QMimeData;
    data->setData(kDragKind, fromTree ? QByteArrayLiteral("tree") : QByteArrayLiteral("list"));
    // Allocated on the heap because Qt disposes of the drag object itself, and the drag owns its
    // data. The data names only the side it began on; the node or row waits in draggedNode_ or
    // draggedRow_ for the drop handler.
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

// Serves the enter and move events as well as the drop, since their Qt classes derive from
// QDropEvent; only the drop changes anything. It returns true even for a refused drag.
bool frmMain::dropOn(QWidget *viewport, QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    // Empty when the drag lacks this format, so drags from elsewhere match neither side.
    const QByteArray from = drop->mimeData()->data(kDragKind);
    // The list takes nodes of the tree, the tree rows of the list.
    const bool wanted = viewport == LV->viewport() ? from == "tree" : from == "list";
    if (!wanted) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::MoveAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        if (viewport == LV->viewport())
            LV_OLEDragDrop();
        else
            TV_OLEDragDrop();
    }
    return true;
}

void frmMain::cp_Click(int ItemNumber)
{
    const QString key = cp_->ItemKey(ItemNumber);
    if (key == QLatin1String("Edit")) {
        const int row = LV->selectedRow();
        if (row < 0)
            return;
        const QString tag = RowTag(row);
        if (!tag.startsWith(kSeparatorTag)) {
            platform::MsgBox(ReportscopeText("TheFieldsCannotBeEditedOnlyTheSeparators",
                                  "The fields cannot be edited, only the separators"));
            return;
        }
        QString answer;
        if (!platform::dialogs().inputBox(ReportscopeText("TypeTheNewSeparator", "Type the new separator"), QString(),
                                          tag.mid(kSeparatorTag.size()), &answer))
            return;
        // The mask keeps its elements apart by blanks: a separator cannot hold one.
        if (answer.isEmpty() || answer.contains(u' ')) {
            platform::MsgBox(ReportscopeText("SeparatorWithoutBlanks", "A separator must have at least one character and no "
                                                            "blank."));
            return;
        }
        // Text and element must change together: the example is made from the one, the mask from
        // the other.
        LV->rows().setRowText(row, answer);
        rowTags_.insert(LV->rows().rowKey(row), kSeparatorTag + answer);
        UpdateMaskExample();
    } else if (key == QLatin1String("Clear")) {
        LV->rows().clear();
        rowTags_.clear();
        UpdateMaskExample();
    }
}

void frmMain::LogoDraw()
{
    // The side bar as tall as the popup's items.
    int height = 0;
    // Items count from 1, and only those without a parent add height: three of 20 pixels make a
    // bar 60 high.
    for (int item = 1; item <= cp_->ItemCount(); ++item)
        if (cp_->ItemParent(item) == 0)
            height += cp_->ItemHeight(item);
    // At least one row high, because a QImage of zero height is null and cannot be painted on.
    picSideBar_ = QImage(kSideBarWidth, std::max(height, 1), QImage::Format_RGB32);
    picSideBar_.fill(Qt::black);
    sideBar_.setDrawingObject(&picSideBar_);
    sideBar_.Draw();
    sideBar_.setDrawingObject(nullptr);
}

// Copies the slice of the bar at the item's own height: an item at 40, 20 high, takes rows 40 to
// 59. LogoDraw() must have drawn the bar for the same items.
void frmMain::cP_DrawItem(QPainter &painter, const QRect &item) const
{
    painter.drawImage(item.topLeft(), picSideBar_, QRect(0, item.top(), item.width(), item.height()));
}

void frmMain::ShowPop()
{
    if (!cp_->Restore(QStringLiteral("Pop")))
        return;
    // Follows Restore(), since the bar is measured from the popup's current items.
    LogoDraw();
    const QPoint at = mapFromGlobal(QCursor::pos());
    cp_->Show(QPoint(int(platform::twipsFromPixels(at.x())), int(platform::twipsFromPixels(at.y()))));
}

} // namespace reportscope
