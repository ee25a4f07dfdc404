#include "CliContext.h"

#include "link/DeviceMessages.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Characters that show nothing themselves but change how the rest shows:
// the bidirectional controls (a right-to-left override turns a station's
// name, and what follows it on the line, around), zero-width characters and
// the byte-order mark.
bool IsInvisibleFormat(char16_t u)
{
    return u == 0x061C || (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2060 && u <= 0x2064) || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF ||
           (u >= 0xFFF9 && u <= 0xFFFB);
}

} // namespace

QString Printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F);
        if (control)
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (IsInvisibleFormat(u))
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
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
    if (!text.isEmpty() && !QStringLiteral(".!?").contains(text.back()))
        text += QLatin1Char('.');
    return Fail(status, text + QLatin1Char(' ') + DeviceMessages::NothingWritten());
}

int CliContext::Finish(int status)
{
    out.flush();
    if (json && status != 0 && outCount.Written() == 0) {
        const QJsonObject o{{QStringLiteral("error"), lastError},
                            {QStringLiteral("status"), status}};
        out << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
    }
    return status;
}
