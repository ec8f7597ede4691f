#include "support/x_properties.h"

#include <QGuiApplication>
#include <QProcess>

namespace testing_support {
namespace {

// What xprop answers about one property: "NAME(TYPE) = a, b, c", or
// "NAME(WINDOW): window id # 0x..." for a window; "NAME:  not found." when absent.
QString xprop(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), arguments);
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

bool onXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool windowManagerRunning()
{
    return onXServer()
           && xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                  .contains(QLatin1String("window id #"));
}

QStringList xProperty(const QWidget &window, const char *name)
{
    if (!onXServer())
        return {};
    const QString answer =
        xprop({QStringLiteral("-id"), QString::number(window.window()->winId()), QString::fromLatin1(name)});
    const qsizetype equals = answer.indexOf(QLatin1String(" = "));
    if (equals < 0)
        return {};
    QStringList values = answer.mid(equals + 3).split(QLatin1String(", "));
    for (QString &v : values)
        v = v.trimmed();
    return values;
}

} // namespace testing_support
