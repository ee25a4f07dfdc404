#include "ProvisionSummary.h"

#include "CliContext.h"
#include "ProvisionDisplay.h"
#include "ProvisionReport.h"
#include "ProvisionResult.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace ProvisionSummary {

QString AdapterName(const PortProbe& probe)
{
    return probe.adapter.serialNumber.isEmpty() ? probe.adapter.byId : probe.adapter.serialNumber;
}

bool ReportUnreached(const QString& path, const Ports& ports, CProvisionDisplay& display)
{
    bool all = true;
    const auto add = [&](const PortProbe& probe, ProvisionResult result) {
        ProvisionRecord r;
        r.port = probe.port;
        r.adapter = AdapterName(probe);
        r.result = result;
        r.message = OneLine(PortStatusText::Reason(probe.status));
        r.utc = QDateTime::currentDateTimeUtc();
        if (const CResult appended = ProvisionReport::Append(path, r); !appended) {
            all = false;
            display.Message(appended.Message());
        }
    };
    for (const PortProbe& p : ports.skipped)
        add(p, ProvisionResult::NotOpened);
    for (const PortProbe& p : ports.silent)
        add(p, ProvisionResult::NoAnswer);
    return all;
}

void Print(CliContext& ctx, CProvisionDisplay& display, const QList<ProvisionRecord>& records,
           const Ports& ports, int status)
{
    if (ctx.json) {
        QJsonArray units;
        for (const ProvisionRecord& r : records)
            units.append(ProvisionReport::Json(r));
        QJsonArray skipped;
        QList<PortProbe> unreached = ports.skipped.values();
        unreached += ports.silent.values();
        for (const PortProbe& p : std::as_const(unreached))
            skipped.append(
                QJsonObject{{QStringLiteral("port"), p.port},
                            {QStringLiteral("state"), PortStatusText::Key(p.status.state)},
                            {QStringLiteral("text"), PortProbeText(p)}});
        const QJsonObject o{{QStringLiteral("units"), units},
                            {QStringLiteral("found"), int(records.size())},
                            {QStringLiteral("skipped"), skipped},
                            {QStringLiteral("status"), status}};
        ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
    }
    if (records.isEmpty()) {
        QString text = QCoreApplication::translate("CProvisionRun", "Ни один прибор не найден.");
        if (const QStringList unmatched = UnmatchedPatterns(ctx.portPatterns); !unmatched.isEmpty())
            text += QLatin1Char(' ') + NoPortMatchesText(unmatched);
        ctx.Fail(ExitDevice, text);
    } else {
        QMap<int, int> counts;
        for (const ProvisionRecord& r : records)
            ++counts[int(r.result)];
        QStringList parts;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            parts << QStringLiteral("%1: %2")
                         .arg(ProvisionResultText(ProvisionResult(it.key())))
                         .arg(it.value());
        display.Footer(QCoreApplication::translate("CProvisionRun", "Итого приборов: %1; %2.")
                           .arg(records.size())
                           .arg(parts.join(QStringLiteral("; "))));
        // Each unit that failed, with why: the lines that said it may be long gone.
        bool headed = false;
        for (const ProvisionRecord& r : records) {
            if (r.result == ProvisionResult::Ok || r.result == ProvisionResult::Unverified)
                continue;
            if (!std::exchange(headed, true))
                display.Footer(QCoreApplication::translate("CProvisionRun", "Приборы с ошибками:"));
            display.Footer(r.port + QStringLiteral(": ") + CProvisionDisplay::FinishedText(r));
        }
    }
    if (!ports.skipped.isEmpty())
        display.Footer(QCoreApplication::translate(
                           "CProvisionRun", "Не проверены порты (заняты или недоступны): %1.")
                           .arg(QStringList(ports.skipped.keys()).join(QStringLiteral(", "))));
    if (!ports.silent.isEmpty())
        display.Footer(
            QCoreApplication::translate("CProvisionRun", "Прибор не ответил на портах: %1.")
                .arg(QStringList(ports.silent.keys()).join(QStringLiteral(", "))));
}

} // namespace ProvisionSummary
