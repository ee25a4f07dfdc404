#include "CliContext.h"

#include <cstdio>

QString OneLine(const QString& text)
{
    return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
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
    err << OneLine(message) << Qt::endl;
    return status;
}
