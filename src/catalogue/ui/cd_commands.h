#pragma once
// The CD popup's commands on a CD row of the catalogue list (key "(" and the
// CD's ID, cell "Title" its description): show the CD's files, hand them to
// the list generator, rename the CD, delete it and its files from the
// catalogue. A failed rename or deletion tells the database's reason; a
// deletion is one transaction.
#include <QString>
#include <optional>

class ADOclass;
class Activation;
class CDCache;
class CDLabelCollection;
namespace platform {
class KeyedListView;
class KeyedTreeView;
} // namespace platform

// The ID a CD row's key holds: "(" followed by a whole number of at most 32
// bits; none for any other key.
std::optional<qint32> CDOfRowKey(const QString &key);

class CDCommands {
public:
    CDCommands(ADOclass &ado, platform::KeyedTreeView &TV, platform::KeyedListView &LV, Activation &activation,
               CDLabelCollection &labels);

    // The scan's cache of the last CD met; told when a CDs row changes.
    void setCDCache(CDCache *cache) { cache_ = cache; }

    void ShowCD();
    void ListFile();
    void RenameCD();
    void DeleteCD();

private:
    // The selected row of LV when it is a CD row: its row and ID.
    std::optional<qint32> selectedCD(int *row = nullptr) const;
    void cdRowsChanged();

    ADOclass &ado_;
    platform::KeyedTreeView &TV;
    platform::KeyedListView &LV;
    Activation &activation_;
    CDLabelCollection &labels_;
    CDCache *cache_ = nullptr;
};
