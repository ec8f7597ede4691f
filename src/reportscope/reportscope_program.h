#pragma once
// Reportscope's start-up: its database object checked against the oldest
// catalogue it works with, the report file type registered to itself, the
// settings it borrows from Tunedeck and its own, the report window built
// hidden behind the splash, the empty report tree, and the report the command
// line names. Main then hands over to the message loop (the splash closes
// itself and shows the window) or ends when the catalogue cannot be used.
#include <QStringList>
#include <memory>

class ADOclass;
class frmSplash;

namespace reportscope {

class frmMain;
struct Viewer;

class ReportscopeProgram {
public:
    // Main's answer when the program goes on in the message loop.
    static constexpr int kRunning = -1;

    ReportscopeProgram();
    ~ReportscopeProgram();
    ReportscopeProgram(const ReportscopeProgram &) = delete;
    ReportscopeProgram &operator=(const ReportscopeProgram &) = delete;

    // The start-up steps; `arguments` joined by blanks name the report to
    // open (a path the shell split at its blanks comes whole again).
    int Main(const QStringList &arguments);

    ADOclass *ADO() const { return ado_.get(); }
    Viewer *Settings() const { return viewer_.get(); }
    frmMain *MainWindow() const { return main_.get(); }
    frmSplash *Splash() const { return splash_.get(); }

private:
    std::unique_ptr<ADOclass> ado_;
    std::unique_ptr<Viewer> viewer_;
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<frmSplash> splash_;
};

// Registers the integrity reports as a file type opened by this program.
void RegisterReportFileType();

} // namespace reportscope
