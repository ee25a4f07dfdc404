#include "CliContext.h"
#include "Commands.h"
#include "CommandSession.h"

#include "link/DeviceOps.h"
#include "link/DeviceSearch.h"
#include "link/Port.h"
#include "link/PortList.h"
#include "link/PortUrl.h"
#include "link/platform/AdapterLookup.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Null rather than an empty string, so a JSON reader can tell that no port was chosen without
// comparing text.
QJsonValue PortOrNull(const QString& port)
{
    return port.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(port);
}

// Keeps the key in the object when there is nothing to say: an empty hint is written as null, not
// dropped and not "".
QJsonValue TextOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The keys are the same for every port except the two versions, which appear only when the port
// answered.
QJsonObject ProbeJson(const PortProbe& p)
{
    // "local", or the scheme of a port behind a device server: "rfc2217",
    // "socket"; "invalid" for a URL that names neither.
    QString kind = QStringLiteral("local");
    if (IsPortUrl(p.port)) {
        const PortUrl url = ParsePortUrl(p.port);
        kind = url.Valid() ? url.SchemeName() : QStringLiteral("invalid");
    }
    QJsonObject o{{QStringLiteral("port"), p.port},
                  {QStringLiteral("kind"), kind},
                  {QStringLiteral("state"), PortStatusText::Key(p.status.state)},
                  {QStringLiteral("text"), PortProbeText(p)},
                  {QStringLiteral("opened"), p.opened},
                  {QStringLiteral("answered"), p.answered},
                  {QStringLiteral("hint"), TextOrNull(PortStatusText::Hint(p.status))},
                  {QStringLiteral("error"), TextOrNull(p.status.systemError)},
                  {QStringLiteral("description"), TextOrNull(p.adapter.description)},
                  {QStringLiteral("serial"), TextOrNull(p.adapter.serialNumber)},
                  {QStringLiteral("byId"), TextOrNull(p.adapter.byId)}};
    // A process id of 0 or less counts as no known holder. The whole value is then null, and the
    // holder's name is not reported either.
    o.insert(QStringLiteral("holder"),
             p.status.holder.pid > 0
                 ? QJsonValue(QJsonObject{{QStringLiteral("pid"), p.status.holder.pid},
                                          {QStringLiteral("name"), p.status.holder.name}})
                 : QJsonValue(QJsonValue::Null));
    // Left out for a silent port, so that a stored number is not taken for a version the converter
    // gave.
    if (p.answered) {
        o.insert(QStringLiteral("DeviceVersion"), p.deviceVersion);
        o.insert(QStringLiteral("LoaderVersion"), p.loaderVersion);
    }
    return o;
}

// One line a port: path, state, adapter; the fix on the next line.
void PrintProbe(CliContext& ctx, const PortProbe& p)
{
    // Both places are filled in one call: with two chained arg() calls, a "%2" inside the port
    // path would itself be replaced.
    QString line = QStringLiteral("%1  %2").arg(p.port, PortProbeText(p));
    QString adapter = p.adapter.description;
    if (!p.adapter.serialNumber.isEmpty())
        adapter +=
            QCoreApplication::translate("DeviceCommands", ", № %1").arg(p.adapter.serialNumber);
    // Tested after trimming, so a blank description without a serial number prints no empty
    // brackets. "USB Serial" with the serial "A1" gives "[USB Serial, № A1]" when untranslated.
    if (!adapter.trimmed().isEmpty())
        line += QStringLiteral("  [%1]").arg(adapter.trimmed());
    ctx.out << Printable(line) << Qt::endl;
    const QString hint = PortStatusText::Hint(p.status);
    if (!hint.isEmpty())
        ctx.out << QStringLiteral("    ") << Printable(hint) << Qt::endl;
}

} // namespace

int RunPorts(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("DeviceCommands", "ports: лишний аргумент: %1")
                            .arg(args.first()));
    // Sends nothing and opens nothing: whether each port may be opened and is free.
    QJsonArray list;
    // Text goes out port by port, while JSON is gathered first and written once, because the
    // output has to be a single object.
    for (const QString& path : GetPortList(ctx.portPatterns)) {
        PortProbe p{path};
        p.status = CPort::CheckAccess(path);
        p.adapter = AdapterOf(path);
        if (ctx.json)
            list.append(ProbeJson(p));
        else
            PrintProbe(ctx, p);
    }
    if (ctx.json)
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("ports"), list}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    // Finding no ports is still a success: JSON then holds an empty "ports" array, and text prints
    // nothing.
    return ExitOk;
}

int RunSearch(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty())
        return ctx.Fail(ExitUsage,
                        QCoreApplication::translate("DeviceCommands", "search: лишний аргумент: %1")
                            .arg(args.first()));
    CPort port;
    const SearchResult r = SearchDevice(GetPortList(ctx.portPatterns), port);
    // No port at all: the patterns that found none are named, a typo being the likeliest cause.
    const QStringList unmatched =
        r.ports.isEmpty() ? UnmatchedPatterns(ctx.portPatterns) : QStringList();
    // `unmatched` is empty as soon as one port was found, so the pattern message can only replace
    // the search's own reason when the port list is empty.
    const QString reason = unmatched.isEmpty() ? SearchReasonText(r) : NoPortMatchesText(unmatched);
    if (ctx.json) {
        QJsonArray ports;
        for (const PortProbe& p : r.ports)
            ports.append(ProbeJson(p));
        // The reason goes into JSON even after a successful search, whereas the text form prints
        // it only when nothing was connected.
        QJsonObject o{{QStringLiteral("ports"), ports},
                      {QStringLiteral("chosen"), PortOrNull(r.chosen)},
                      {QStringLiteral("reason"), TextOrNull(reason)}};
        // Here the version keys are always present and null without a connection, unlike in
        // ProbeJson, which omits them.
        o.insert(QStringLiteral("DeviceVersion"),
                 r.connected ? QJsonValue(r.deviceVersion) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("LoaderVersion"),
                 r.connected ? QJsonValue(r.loaderVersion) : QJsonValue(QJsonValue::Null));
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
    } else {
        for (const PortProbe& p : r.ports)
            PrintProbe(ctx, p);
        ctx.out << Printable(SearchStatusText(r.chosen)) << Qt::endl;
        if (!r.connected)
            ctx.out << Printable(reason) << Qt::endl;
        if (r.connected)
            ctx.out << QStringLiteral("DeviceVersion: %1\nLoaderVersion: %2")
                           .arg(r.deviceVersion)
                           .arg(r.loaderVersion)
                    << Qt::endl;
    }
    // The status follows the connection, not the number of ports found: a list of silent ports
    // still ends in ExitDevice.
    return r.connected ? ExitOk : ExitDevice;
}

int RunVersions(CliContext& ctx, const QStringList& args)
{
    QString name;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size())
            name = args[++i];
        else
            return ctx.Fail(ExitUsage, QCoreApplication::translate("DeviceCommands",
                                                                   "versions: лишний аргумент: %1")
                                           .arg(args[i]));
    }
    if (name.isEmpty())
        return ctx.Fail(ExitUsage, QCoreApplication::translate(
                                       "DeviceCommands", "versions: не задан порт (--port P)"));
    CCommandSession session(ctx);
    if (const int connected = session.Connect(name); connected != ExitOk)
        return connected;
    const CReadConverter& c = session.Converter();
    if (ctx.json)
        ctx.out << QJsonDocument(
                       QJsonObject{{QStringLiteral("port"), name},
                                   {QStringLiteral("DeviceVersion"), c.deviceVersion},
                                   {QStringLiteral("LoaderVersion"), c.loaderVersion}})
                       .toJson(QJsonDocument::Compact)
                << Qt::endl;
    else
        ctx.out << QStringLiteral("DeviceVersion: %1\nLoaderVersion: %2")
                       .arg(c.deviceVersion)
                       .arg(c.loaderVersion)
                << Qt::endl;
    return ExitOk;
}
