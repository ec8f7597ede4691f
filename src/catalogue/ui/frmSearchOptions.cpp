/*
 * The form collects what to search for and turns it into a ListQuery, which it emits for the
 * window to run. The boxes' positions and the type list's entries are tied to enum values by
 * index, so their order is part of the logic. Captions are set in Translate alone, called at the
 * end of construction and again for each change of language. The window reports back through
 * setSearching, and while that flag is up a press of Search or Enter does nothing.
 */
#include "catalogue/ui/frmSearchOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/dialogs.h"
#include "platform/twips.h"
#include "shell/translation.h"

using platform::pixelsFromTwips;

namespace {

// The property that keeps a box's column name.
constexpr const char *kTag = "Tag";

const QString kSection = QStringLiteral("Search");

// Each caption is looked up with the form's own English caption as the
// built-in text, never with what the control shows now: a language chosen
// before must not stand in for English when a file lacks the key.
QString translated(const char *key, const char *english)
{
    return GetTranslation(kSection, QLatin1String(key), QLatin1String(english));
}

} // namespace

frmSearchOptions::frmSearchOptions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSearchOptions"));
    auto *column = new QVBoxLayout(this);
    const int margin = pixelsFromTwips(100);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(pixelsFromTwips(90));

    // The fields in two columns, in the boxes' order row by row.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(pixelsFromTwips(120));
    fields->setVerticalSpacing(pixelsFromTwips(30));
    // The index is at once the SearchField value, the place in chkField and the place in the grid:
    // box 3 lands in row 1, column 1. Fields casts the index back, so the three must stay in step.
    for (int i = 0; i < kSearchFieldCount; ++i) {
        const QString name = SearchFieldName(SearchField(i));
        auto *box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("chkField(%1)").arg(i));
        // The column name is kept apart from the caption, which changes with the language, so that
        // Translate can still look the box up.
        box->setProperty(kTag, name);
        fields->addWidget(box, i / 2, i % 2);
        chkField[i] = box;
    }
    column->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    allButtons_ = buttons;
    // Check All has index 1 but is added first, so it stands on the left, or on top when the two
    // are stacked.
    for (int i : {1, 0}) {
        cmdAll[i] = new QPushButton(this);
        cmdAll[i]->setObjectName(QStringLiteral("cmdAll(%1)").arg(i));
        cmdAll[i]->setAutoDefault(false);
        connect(cmdAll[i], &QPushButton::clicked, this, [this, i] { cmdAll_Click(i); });
        buttons->addWidget(cmdAll[i]);
    }
    column->addLayout(buttons);
    column->addSpacing(pixelsFromTwips(60));

    lblToFind = new QLabel(this);
    lblToFind->setObjectName(QStringLiteral("lblToFind"));
    lblToFind->setWordWrap(true);
    column->addWidget(lblToFind);
    txtToFind = new QLineEdit(this);
    txtToFind->setObjectName(QStringLiteral("txtToFind"));
    lblToFind->setBuddy(txtToFind);
    column->addWidget(txtToFind);

    lblTypeOfSearch = new QLabel(this);
    lblTypeOfSearch->setObjectName(QStringLiteral("lblTypeOfSearch"));
    lblTypeOfSearch->setWordWrap(true);
    column->addWidget(lblTypeOfSearch);
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    lblTypeOfSearch->setBuddy(cmbType);
    column->addWidget(cmbType);

    cmdSearch = new QPushButton(this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setDefault(true);
    column->addWidget(cmdSearch, 0, Qt::AlignRight);
    column->addStretch(1);

    connect(cmdSearch, &QPushButton::clicked, this, &frmSearchOptions::cmdSearch_Click);
    // The form is no dialog: Enter in the text box presses the default button here.
    connect(txtToFind, &QLineEdit::returnPressed, this, &frmSearchOptions::cmdSearch_Click);
    // Needs every control above, since it fills the type list and gives the boxes and buttons
    // their captions.
    Translate();
}

frmSearchOptions::~frmSearchOptions() = default;

void frmSearchOptions::Translate()
{
    // Refilling drops the chosen type and goes back to the first entry. The entries must be added
    // in the order that Type reads them by index.
    cmbType->clear();
    cmbType->addItem(translated("AnyWords", "Any Words (OR)"));
    cmbType->addItem(translated("AllWords", "All Words (AND)"));
    cmbType->addItem(translated("ExactPhrase", "Exact Phrase"));
    cmbType->setCurrentIndex(0);
    cmdAll[0]->setText(translated("UnCheckAll", "&Uncheck All"));
    cmdAll[1]->setText(translated("CheckAll", "&Check All"));
    cmdSearch->setText(translated("SearchButton", "&Search"));
    lblToFind->setText(translated("TextToFind", "Text to find"));
    lblTypeOfSearch->setText(translated("TypeOfSearch", "Type of search"));
    // A box is looked up under its column's name, which is also its English caption,
    // as the list's column headers are.
    for (QCheckBox *box : chkField) {
        const QString name = box->property(kTag).toString();
        box->setText(GetTranslation(QStringLiteral("ColumnHeaders"), name, name));
    }
    // New captions have new widths, so a pair that stood side by side in one language may have to
    // be stacked in another.
    placeAllButtons();
}

void frmSearchOptions::placeAllButtons()
{
    // Until setTextWidth has given a width there is nothing to compare with, and the direction
    // stays as it is.
    if (textWidth_ <= 0)
        return;
    // A layout can report a negative spacing, which must not make the pair look narrower than it
    // is. Hints of 80 and 90 with a spacing of 6 need 176 pixels: at 176 they stand side by side,
    // at 175 one above the other.
    const int sideBySide =
        cmdAll[0]->sizeHint().width() + cmdAll[1]->sizeHint().width() + std::max(0, allButtons_->spacing());
    allButtons_->setDirection(sideBySide <= textWidth_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Index 1 ticks the boxes; any other value clears them.
void frmSearchOptions::cmdAll_Click(int Index)
{
    for (QCheckBox *box : chkField)
        box->setChecked(Index == 1);
}

QList<SearchField> frmSearchOptions::Fields() const
{
    QList<SearchField> fields;
    for (int i = 0; i < kSearchFieldCount; ++i)
        if (chkField[i]->isChecked())
            fields.append(SearchField(i));
    return fields;
}

// The default case takes entry 2 and would also take -1, which a combo box reports when nothing is
// selected.
SearchType frmSearchOptions::Type() const
{
    switch (cmbType->currentIndex()) {
    case 0: return SearchType::AnyWords;
    case 1: return SearchType::AllWords;
    default: return SearchType::ExactPhrase;
    }
}

// A negative width is cut to 0, as a widget cannot be narrower. The width is kept in pixels
// because placeAllButtons compares it with size hints.
void frmSearchOptions::setTextWidth(int twips)
{
    const int width = std::max(0, pixelsFromTwips(twips));
    txtToFind->setFixedWidth(width);
    cmbType->setFixedWidth(width);
    textWidth_ = width;
    placeAllButtons();
}

void frmSearchOptions::cmdSearch_Click()
{
    // The event loop may run during a search, so Enter can arrive here before the previous emit
    // has returned.
    if (searching_)
        return;
    // No query comes back when no box is ticked; the user is told and the signal is not sent, so
    // the window keeps its earlier results.
    const std::optional<ListQuery> query = BuildSearchStatement(Fields(), Type(), txtToFind->text());
    if (!query) {
        platform::MsgBox(NoSearchFieldMessage(), platform::vbOKOnly);
        return;
    }
    Q_EMIT searchRequested(*query);
}
