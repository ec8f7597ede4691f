#pragma once
// The catalogue window's tree of groupings (TV) and file list (LV). The frame
// uses only what every item view offers, so the keyed tree and list classes
// take their place by changing these two lines.
#include <QTreeView>

using CatalogueTree = QTreeView;
using CatalogueList = QTreeView;
