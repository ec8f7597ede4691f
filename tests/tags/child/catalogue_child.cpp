// catalogue_child LABEL FILE...: another program of the suite adding files to
// the catalogue of $TUNEKIT_HOME one after another, as a scan does, every
// file on a CD-ROM labelled LABEL. Prints one line per file that was neither
// added nor updated, and answers 1 when there was one.
#include <QCoreApplication>
#include <cstdio>

#include "db/adoclass.h"
#include "tags/catalogue_row.h"

namespace {

class OneDisc final : public VolumeInfo {
public:
    explicit OneDisc(QString label) : label_(std::move(label)) {}
    QString driveType(const QString &) override { return QStringLiteral("CD-ROM"); }
    QString volumeLabel(const QString &) override { return label_; }

private:
    QString label_;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: catalogue_child LABEL FILE...\n");
        return 2;
    }
    ADOclass ADO;
    SetADOFields(ADO);
    CDCache cds;
    OneDisc disc(QString::fromLocal8Bit(argv[1]));
    const CatalogueRowServices services{ADO, cds, disc, nullptr};
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QString reason;
        const int result = AddOrUpdateMP3(services, path, reason);
        if (result != MP3Added && result != MP3Updated) {
            ++failed;
            std::printf("%s: %d %s\n", qPrintable(path), result, qPrintable(reason));
        }
    }
    return failed ? 1 : 0;
}
