#pragma once
// Upgrade's one window ("Upgrading...", the step in lblProgress, the rows in
// PB). Loading it runs the whole upgrade; it shows itself once the checks
// have passed.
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
        UpgradeRun run(*this, programVersion);
        return run.run();
    }
};
