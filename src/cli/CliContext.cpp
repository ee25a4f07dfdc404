#include "CliContext.h"

#include "link/DeviceMessages.h"
#include "model/VisibleText.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

QString Printable(const QString& text)
{
    return VisibleText::Escaped(text);
}

QString OneLine(const QString& text)
{
    return Printable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
}

void CStreamReporter::Report(const QString&, const QString& text, Kind)
{
    m_Err << OneLine(text) << Qt::endl;
}

int CliContext::Fail(int status, const CResult& result)
{
    return result.HasMessage() ? Fail(status, result.Message()) : status;
}

int CliContext::Fail(int status, const QString& message)
{
    out.flush();
    lastError = OneLine(message);
    err << lastError << Qt::endl;
    return status;
}

int CliContext::Refuse(int status, const QString& message)
{
    QString text = OneLine(message);
    // A second sentence follows, so a text without a closing mark gets a full stop.
    if (!text.isEmpty() && !QStringLiteral(".!?").contains(text.back()))
        text += QLatin1Char('.');
    return Fail(status, text + QLatin1Char(' ') + DeviceMessages::NothingWritten());
}

int CliContext::Finish(int status)
{
    out.flush();
    // The flush above must come first: text still buffered would not be counted, and a second
    // object would follow the command's own.
    if (json && status != 0 && outCount.Written() == 0) {
        const QJsonObject o{{QStringLiteral("error"), lastError},
                            {QStringLiteral("status"), status}};
        out << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
    }
    return status;
}
