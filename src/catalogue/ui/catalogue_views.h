#pragma once
// The catalogue window's tree of groupings (TV) and file list (LV): the keyed
// tree and list, whose nodes and rows are found by key.
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"

using CatalogueTree = platform::KeyedTreeView;
using CatalogueList = platform::KeyedListView;
