#include "CliContext.h"
#include "Commands.h"
#include "ConverterSession.h"

#include "link/DeviceOps.h"
#include "link/DeviceSearch.h"
#include "link/SerialPort.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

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
    if (name.isEmpty())
        return ctx.Fail(ExitUsage, QStringLiteral("versions: не задан порт (--port P)"));
    CConverterSession session(ctx);
    int status = ExitOk;
    if (!session.Connect(name, status))
        return status;
    if (ctx.json)
        ctx.out << QJsonDocument(
                       QJsonObject{{QStringLiteral("port"), name},
                                   {QStringLiteral("DeviceVersion"), session.m_DeviceVersion},
                                   {QStringLiteral("LoaderVersion"), session.m_LoaderVersion}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    else
        ctx.out << QStringLiteral("DeviceVersion: %1\nLoaderVersion: %2")
                       .arg(session.m_DeviceVersion)
                       .arg(session.m_LoaderVersion)
                << Qt::endl;
    return ExitOk;
}
