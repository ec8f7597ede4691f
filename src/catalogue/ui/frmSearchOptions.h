#pragma once
// The search window's options: the fields to look into, Check All and
// Uncheck All, the text to find, the type of search and the Search button
// (Enter in the text box searches too). The form turns its boxes into a
// statement (search_statement.h) and hands it to the window that runs it.
#include <QWidget>

#include "catalogue/search_statement.h"
#include "shell/ui/translatable.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSearchOptions : public QWidget, public Translatable {
    Q_OBJECT
public:
    explicit frmSearchOptions(QWidget *parent = nullptr);
    ~frmSearchOptions() override;

    // Controls. Each box's "Tag" property holds its field's column name.
    QCheckBox *chkField[kSearchFieldCount] = {};
    QPushButton *cmdAll[2] = {}; // 0 Uncheck All, 1 Check All
    QLineEdit *txtToFind = nullptr;
    QComboBox *cmbType = nullptr;
    QPushButton *cmdSearch = nullptr;
    QLabel *lblToFind = nullptr;
    QLabel *lblTypeOfSearch = nullptr;

    // The type list refilled (entry 0 selected) and every caption looked up
    // under its own key, the form's English caption the default, so that a
    // switch back to English (or to a file without the key) shows English.
    void Translate() override;
    // Ticks every box (1) or clears them (0).
    void cmdAll_Click(int Index);
    // The statement of the boxes, the type and the text as typed; with no
    // box ticked the message and nothing else. Nothing while a search runs.
    void cmdSearch_Click();
    // The window runs a search: the button and Enter start none meanwhile.
    void setSearching(bool searching) { searching_ = searching; }

    // The ticked fields, in the boxes' order.
    QList<SearchField> Fields() const;
    SearchType Type() const;
    // The width of the text box and the type list, in twips. Check All and
    // Uncheck All stand side by side where both show whole in that width,
    // else one above the other.
    void setTextWidth(int twips);

Q_SIGNALS:
    void searchRequested(const ListQuery &query);

private:
    void placeAllButtons();

    QBoxLayout *allButtons_ = nullptr;
    int textWidth_ = 0; // pixels
    bool searching_ = false;
};
