#pragma once
// Browser started as a user starts it, in a temporary home: a fresh catalogue,
// a player registered, the dialogs and the shell scripted, and the program's
// end recorded instead of ending the test.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <memory>

#include "browser/browser_program.h"
#include "browser/browser_settings.h"
#include "browser/browser_state.h"
#include "browser/frmskin.h"
#include "browser/skin_picture.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "skin_fixture.h"
#include "support/catalogue_fixture.h"
#include "support/event_wait.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"

namespace browser_test {

class BrowserFixture : public SkinFixture {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        catalogue = testing_support::freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
    }
    void TearDown() override { program.reset(); }

    browser::BrowserProgram &start()
    {
        program = std::make_unique<browser::BrowserProgram>();
        program->endProgram = [this] { ++ended; };
        program->Main();
        return *program;
    }
    browser::frmSkin &skin() { return *program->SkinWindow(); }
    browser::BrowserState &state() { return program->State(); }
    QString setting(const QString &key, const QString &section = prefs::kPreferences) const
    {
        return platform::settings::get(browser::kProgram, section, key, QStringLiteral("<none>"));
    }
    // The colour the window shows at a point of its own.
    QColor pixelAt(QPoint p) { return skin().grab().toImage().pixelColor(p); }
    QPoint centreOf(browser::SkinPiece piece)
    {
        browser::SkinPicture &box = skin().piece(piece);
        return box.mapTo(&skin(), box.rect().center());
    }

    // Sends a mouse event to `w` at its local point, with the global position beside it.
    static void mouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton,
                      QPoint global = {})
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(local), QPointF(global.isNull() ? w->mapToGlobal(local) : global),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Closes the popup menu that a call opens, noting that it was there.
    int closeNextPopup()
    {
        popupsSeen_ = 0;
        QTimer::singleShot(0, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                ++popupsSeen_;
                popup->close();
            }
        });
        return 0;
    }
    int popupsSeen() const { return popupsSeen_; }

    testing_support::ScriptedDialogs dialogs;
    testing_support::RecordingShell shell;
    std::unique_ptr<browser::BrowserProgram> program;
    QString catalogue; // the catalogue file
    int ended = 0;

private:
    int popupsSeen_ = 0;
};

} // namespace browser_test
