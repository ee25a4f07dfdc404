#include "CliContext.h"
#include "Commands.h"

#include "link/DeviceOps.h"
#include "link/DeviceSearch.h"
#include "link/SerialPort.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Read time-out of the device commands, as after the wizard's Next.
constexpr int kCliTimeoutMs = 500;

QJsonValue PortOrNull(const QString& port)
{
    return port.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(port);
}

} // namespace

int RunSearch(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty())
        return ctx.Fail(ExitUsage, QStringLiteral("search: лишний аргумент: %1").arg(args.first()));
    CSerialPort port;
    const SearchResult r = SearchDevice(GetPortList(ctx.portPatterns), port);
    if (ctx.json) {
        QJsonArray ports;
        for (const PortProbe& p : r.ports)
            ports.append(QJsonObject{{QStringLiteral("port"), p.port},
                                     {QStringLiteral("opened"), p.opened},
                                     {QStringLiteral("answered"), p.answered}});
        QJsonObject o{{QStringLiteral("ports"), ports},
                      {QStringLiteral("chosen"), PortOrNull(r.chosen)}};
        o.insert(QStringLiteral("DeviceVersion"),
                 r.connected ? QJsonValue(r.deviceVersion) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("LoaderVersion"),
                 r.connected ? QJsonValue(r.loaderVersion) : QJsonValue(QJsonValue::Null));
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
    } else {
        for (const PortProbe& p : r.ports)
            ctx.out << QStringLiteral("%1  %2%3")
                           .arg(p.port,
                                p.opened ? QStringLiteral("открыт") : QStringLiteral("не открыт"),
                                p.answered ? QStringLiteral(", прибор ответил") : QString())
                    << Qt::endl;
        ctx.out << SearchStatusText(r.chosen) << Qt::endl;
        if (r.connected)
            ctx.out << QStringLiteral("DeviceVersion: %1\nLoaderVersion: %2")
                           .arg(r.deviceVersion)
                           .arg(r.loaderVersion)
                    << Qt::endl;
    }
    return r.connected ? ExitOk : ExitDevice;
}

int RunVersions(CliContext& ctx, const QStringList& args)
{
    QString name;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size())
            name = args[++i];
        else
            return ctx.Fail(ExitUsage,
                            QStringLiteral("versions: лишний аргумент: %1").arg(args[i]));
    }
    CSerialPort port;
    quint16 device = 0;
    quint16 loader = 0;
    if (name.isEmpty()) {
        // No port named: the one that the search proposes.
        const SearchResult r = SearchDevice(GetPortList(ctx.portPatterns), port);
        if (!r.connected)
            return ctx.Fail(ExitDevice, SearchStatusText(QString()));
        name = r.chosen;
        device = r.deviceVersion;
        loader = r.loaderVersion;
    } else {
        if (!port.Open(name))
            return ctx.Fail(ExitDevice, port.m_LastError);
        if (!port.SetTimeouts(kCliTimeoutMs))
            return ctx.Fail(ExitDevice, port.m_LastError);
        if (!ReadVersions(port, device, loader, nullptr))
            return ctx.Fail(ExitDevice, QStringLiteral("Прибор не отвечает на порту %1").arg(name));
    }
    if (ctx.json)
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("port"), name},
                                             {QStringLiteral("DeviceVersion"), device},
                                             {QStringLiteral("LoaderVersion"), loader}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    else
        ctx.out << QStringLiteral("DeviceVersion: %1\nLoaderVersion: %2").arg(device).arg(loader)
                << Qt::endl;
    return ExitOk;
}
