#pragma once
// Shuttlebox's main window ("Moving MP3s", the step in lblProgress, the files
// in PB). Loading it either moves at once with the saved folders or opens the
// settings dialog and waits there for Move.
#include "shell/ui/progress_form.h"

class frmMain final : public ProgressForm {
public:
    // Exit statuses of the program.
    enum Status { Done = 0, Failures = 1, Refused = 2 };

    explicit frmMain(QWidget *parent = nullptr);

    // The start-up for the program's command line; the exit status.
    int Form_Load(const QString &commandLine);
    // Moves the files of `src` into `tgt` and hands them on; every failure in
    // one message at the end. The exit status.
    int MoveThem(QString src, QString tgt, bool reList);
};
