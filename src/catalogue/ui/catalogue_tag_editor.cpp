/*
 * Builds the catalogue's tag writer and opens tag editors as direct children of the window. No
 * list of open editors is kept: the destructor finds them again by that parentage.
 */
#include "catalogue/ui/catalogue_tag_editor.h"

#include "catalogue/ui/frmmain.h"
#include "tags/ui/frmEditTag.h"

TagWriting CatalogueTagWriting(frmMain &window)
{
    // The settings are read when the function is called, not here, and it refers to the window,
    // which must outlive the writer.
    return TagWriting(window.ADO(), [&window] { return TagWriterSetupFrom(window.Settings()); });
}

CatalogueTagEditor::CatalogueTagEditor(frmMain &window, TagEditorList *list) : window_(window), list_(list) {}

CatalogueTagEditor::~CatalogueTagEditor()
{
    for (frmEditTag *editor : window_.findChildren<frmEditTag *>(Qt::FindDirectChildrenOnly))
        delete editor;
}

frmEditTag *CatalogueTagEditor::OpenTagEditor(const QString &file)
{
    // Opened by a command, so the file need not be the list's selected row.
    auto *editor = new frmEditTag(file, true, CatalogueTagWriting(window_), list_, &window_);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}
