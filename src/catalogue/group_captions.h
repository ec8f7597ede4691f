#pragma once
// The captions of the tree's group nodes from the language file, with the
// English design captions as defaults.
#include <QString>

// "By $Field$" of section "FolderGroups", the field word from "ColumnHeaders".
QString GetFolderGroupCaption(const QString &fieldName);
// The caption of a group node keyed "By..." ("ByArtistAndAlbum", "ByTitleFirstLetter",
// "ByList", "ByYear").
QString GroupNodeCaption(const QString &key);
