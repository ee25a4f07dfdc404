#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The programs that read a record as a person's tools would: pdftotext and
// pdftoppm (poppler-utils) and zbarimg (zbar-tools).
namespace PdfTools {

// The reason to skip, when one of `tools` is not installed; empty when all are.
inline QString Missing(const QStringList& tools)
{
    for (const QString& t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty())
            return t + QStringLiteral(" is not installed (scripts/setup.sh installs it)");
    return QString();
}

// Standard output of a tool that must end well; empty otherwise.
inline QByteArray Run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// The text of the PDF as laid out on the page (a caption and its value on
// one line), every run of white space made one blank, so that a sentence
// wrapped onto two lines reads as one.
inline QString Text(const QString& pdf)
{
    const QString text = QString::fromUtf8(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}));
    return text.simplified();
}

// The first page rendered at `dpi`; a null image when it could not be.
inline QImage Render(const QString& pdf, int dpi, const QString& pngOut)
{
    QString base = pngOut;
    base.chop(4); // pdftoppm adds ".png"
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, base});
    return QImage(pngOut);
}

// What the QR codes in a picture hold, one line each.
inline QStringList Qr(const QString& png)
{
    const QString out = QString::fromUtf8(
        Run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}));
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace PdfTools
