#include "CliContext.h"

#include <cstdio>

void CStderrReporter::Report(const QString&, const QString& text, Kind)
{
    QTextStream err(stderr);
    // A message box may hold line breaks; the terminal gets one line.
    err << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified() << Qt::endl;
}

int CliContext::Fail(int status, const QString& message)
{
    out.flush();
    err << message << Qt::endl;
    return status;
}
