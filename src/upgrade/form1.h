#pragma once
// Upgrade's one window ("Upgrading...", the step in lblProgress, the rows in
// PB). Loading it runs the whole upgrade; it shows itself once the checks
// have passed.
#include "platform/ado/connection.h"
#include "shell/ui/progress_form.h"
#include "upgrade/upgrade_run.h"

class Form1 final : public ProgressForm {
public:
    explicit Form1(QWidget *parent = nullptr) : ProgressForm(QStringLiteral("Upgrading..."), QStringLiteral("... MP3s"), parent)
    {
        setObjectName(QStringLiteral("Form1"));
    }

    UpgradeRun::End Form_Load(const QString &programVersion)
    {
        // The run reads the catalogue once through and appends to a file of
        // its own: pages are seldom read twice, and a larger cache only lets
        // the sort that makes the index of the paths, once the rows are in,
        // hold more memory.
        ado::setPageCacheKiB(4096);
        UpgradeRun run(*this, programVersion);
        return run.run();
    }
};
