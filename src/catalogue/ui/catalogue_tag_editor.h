#pragma once
// The tag editor as the catalogue window opens it, for any file (the file
// commands and the list's popup name the file by its path): modeless, owned
// by the window, writing through the catalogue's tag writer with the settings
// of the moment, and bringing the catalogue list's selected row up to date
// when it wrote that row's file.
#include <QString>

#include "tags/tag_writing.h"

class frmEditTag;
class frmMain;
class TagEditorList;

// The catalogue window's tag writer: its database object, and the backup and
// catalogue-update settings as they stand when a file is written.
TagWriting CatalogueTagWriting(frmMain &window);

class CatalogueTagEditor {
public:
    // `list` (may be null) is the catalogue list whose selected row follows a
    // write; it must outlive this object.
    CatalogueTagEditor(frmMain &window, TagEditorList *list);
    // Closes the editors still open: they use the list.
    ~CatalogueTagEditor();
    CatalogueTagEditor(const CatalogueTagEditor &) = delete;
    CatalogueTagEditor &operator=(const CatalogueTagEditor &) = delete;

    // Shows the tag editor of `file`; returns it.
    frmEditTag *OpenTagEditor(const QString &file);

private:
    frmMain &window_;
    TagEditorList *list_;
};
