#pragma once

// The dravo-cli examples of the README and the manual pages, as a reader sees
// them: each code block (``` in the README, .nf/.fi in a page's .h2m) with the
// lines that run dravo-cli or set the environment (`export NAME=VALUE`), a
// line's expected exit status from its comment ("# status 1: ..."), 0 without
// one. Other lines of a block (starting dravo-sim or ser2net, a shell's own)
// are what the test provides in its own way.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

struct DocExample
{
    int line = 0;     // in its document, counted from 1
    QString command;  // as shown, without its comment
    int status = 0;   // what the text says it exits with
    bool env = false; // an `export NAME=VALUE` line
};

struct DocBlock
{
    QString document; // README.md, packaging/dravo-cli.h2m
    int line = 0;     // of the block's first line
    QList<DocExample> examples;
};

namespace DocExamples {

// The command without a comment that follows it (a '#' after a blank, outside quotes).
inline QString WithoutComment(const QString& line, QString* comment)
{
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'#' && (i == 0 || line.at(i - 1).isSpace())) {
            if (comment)
                *comment = line.mid(i + 1).trimmed();
            return line.left(i).trimmed();
        }
    }
    return line.trimmed();
}

inline void Take(DocBlock& block, int number, QString text)
{
    QString comment;
    text = WithoutComment(text, &comment);
    DocExample e;
    e.line = number;
    static const QRegularExpression program(QStringLiteral("^(build/bin/)?dravo-cli( |$)"));
    static const QRegularExpression exported(QStringLiteral("^export [A-Z_]+="));
    if (exported.match(text).hasMatch()) {
        e.env = true;
    } else if (!program.match(text).hasMatch() || text.startsWith(QLatin1String("dravo-cli ["))) {
        // Not dravo-cli, or its synopsis.
        return;
    }
    static const QRegularExpression status(QStringLiteral("\\bstatus (\\d+)"));
    if (const QRegularExpressionMatch m = status.match(comment); m.hasMatch())
        e.status = m.captured(1).toInt();
    e.command = text;
    block.examples.append(e);
}

// Every block of `path` (shown as `document`) that has an example.
inline QList<DocBlock> Read(const QString& path, const QString& document)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    const bool page = document.endsWith(QLatin1String(".h2m"));
    QList<DocBlock> blocks;
    std::optional<DocBlock> open;
    QString pending; // a line continued with a backslash
    int pendingLine = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const bool fence = page ? (line == QLatin1String(".nf") || line == QLatin1String(".fi"))
                                : line.startsWith(QLatin1String("```"));
        if (fence) {
            if (open) {
                if (!open->examples.isEmpty())
                    blocks.append(*open);
                open.reset();
            } else if (!page || line == QLatin1String(".nf")) {
                open = DocBlock{document, i + 2, {}};
            }
            continue;
        }
        if (!open)
            continue;
        if (page)
            line.replace(QLatin1String("\\-"), QLatin1String("-"));
        if (pending.isEmpty())
            pendingLine = i + 1;
        if (line.endsWith(u'\\')) {
            pending += line.chopped(1) + u' ';
            continue;
        }
        Take(*open, pendingLine, pending + line);
        pending.clear();
    }
    return blocks;
}

} // namespace DocExamples
