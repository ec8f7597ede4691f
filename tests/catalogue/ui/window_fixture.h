#pragma once
// A catalogue window built as start-up builds it, in a temporary program
// folder, for the frame's tests.
#include <QAction>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/ui/frmmain.h"
#include "db/adoclass.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "support/temp_home.h"

class WindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        SetADOFields(ado);
        settings = ReadAppSettings();
        window = std::make_unique<frmMain>(ado, settings);
    }
    void TearDown() override
    {
        window.reset();
        SetLanguageFilePath(QString());
    }
    // Shown as start-up leaves it, at a size in pixels.
    void showAt(int width, int height)
    {
        window->TV->show();
        window->LV->show();
        window->TBAddress->show();
        window->resize(width, height);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ReDrawForm();
    }
    QAction *command(const char *key) { return window->Commands().action(QString::fromLatin1(key)); }

    testing_support::TempHome home;
    ADOclass ado;
    AppSettings settings;
    std::unique_ptr<frmMain> window;
};
