#pragma once
// A program folder for Listwright runs: a copy of the shipped catalogue and
// logo, rows in MP3s and in [Lists To Print], scripted dialogs, the shell
// double, and a progress view that records what a run shows.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "listwright/listing_view.h"
#include "support/catalogue_fixture.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

class StagedFiles;

// Records every step text and caption; stops (as a closed window would)
// once `stopAtStep` texts starting with "Listing... (" were shown.
class RecordingView final : public ListingView {
public:
    void SetProgress(const QString &text, bool step) override;
    void setProgressMaximum(int maximum) override { maximum_ = maximum; }
    void setProgressValue(int value) override { value_ = value; }
    int progressValue() const override { return value_; }
    int progressMaximum() const override { return maximum_; }
    void setCaption(const QString &caption) override { captions << caption; }
    QImage logo() const override;
    bool stopped() const override { return stopped_; }

    QStringList steps;
    QStringList captions;
    int stopAtStep = -1;
    int maximum() const { return maximum_; }

private:
    int value_ = 0, maximum_ = 1, listingSteps_ = 0;
    bool stopped_ = false;
};

struct Row {
    std::optional<QString> artist; // nullopt: NULL
    QString title;
};

class ListwrightTest : public ::testing::Test {
protected:
    ListwrightTest();
    void TearDown() override;

    QString app(const QString &name) const { return home.appFolder() + u'/' + name; }
    // The program folder's files, hidden ones included, without the catalogue's own.
    QStringList listFiles() const;
    QByteArray bytes(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;

    void addCatalogueRows(const std::vector<Row> &rows);
    void addSelectionRows(const std::vector<Row> &rows);
    long long selectionCount() const;
    void setFormats(bool word, bool excel, bool savePocket = false);

    // One run as the program makes it, with `view` recording.
    int run(const QString &commandLine, StagedFiles *staging = nullptr);

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    testing_support::RecordingShell shell;
    RecordingView view;
    QString catalogue;
};

// The eight rows of the text list's fixture.
std::vector<Row> eightRows();
