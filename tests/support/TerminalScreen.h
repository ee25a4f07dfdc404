#pragma once

// What a terminal makes of a program's output: a screen of ROWS lines with
// the lines scrolled off its top kept in a scrollback, as a terminal
// emulator keeps them. It knows what the programs draw with: carriage
// return, line feed, cursor up and down (CSI n A, CSI n B), erase in line
// (CSI K, CSI 2K) and erase below (CSI J); other control sequences and the
// bell are passed over.

#include <QString>
#include <QStringList>

class CTerminalScreen
{
public:
    CTerminalScreen(int rows, int columns) : m_Rows(rows), m_Columns(columns)
    {
        for (int i = 0; i < rows; ++i)
            m_Screen << QString();
    }

    void Feed(const QString& text)
    {
        for (const QChar c : text) {
            if (m_Csi) {
                Sequence(c);
                continue;
            }
            if (m_Escape) {
                m_Escape = false;
                m_Csi = c == u'[';
                m_Parameter.clear();
                continue;
            }
            switch (c.unicode()) {
            case 0x1b:
                m_Escape = true;
                break;
            case u'\r':
                m_Column = 0;
                break;
            case u'\n':
                LineFeed();
                break;
            case u'\a':
                break;
            default:
                Put(c);
                break;
            }
        }
    }

    // Every line that left the screen, oldest first.
    const QStringList& Scrollback() const { return m_Scrollback; }
    // The screen's lines, top first, without trailing blanks.
    QStringList Screen() const
    {
        QStringList lines;
        for (const QString& l : m_Screen)
            lines << TrimEnd(l);
        return lines;
    }
    // The scrollback and then the screen: all that the user can scroll through.
    QStringList All() const
    {
        QStringList lines;
        for (const QString& l : m_Scrollback)
            lines << TrimEnd(l);
        return lines + Screen();
    }

private:
    static QString TrimEnd(QString s)
    {
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    }

    void LineFeed()
    {
        if (m_Row + 1 < m_Rows) {
            ++m_Row;
            return;
        }
        m_Scrollback << m_Screen.takeFirst();
        m_Screen << QString();
    }

    void Put(QChar c)
    {
        if (m_Column >= m_Columns) {
            // Wraps, as a terminal does with a line too long for it.
            m_Column = 0;
            LineFeed();
        }
        QString& line = m_Screen[m_Row];
        if (line.size() <= m_Column)
            line += QString(m_Column - line.size() + 1, u' ');
        line[m_Column++] = c;
    }

    void Sequence(QChar c)
    {
        if (c.isDigit() || c == u';' || c == u'?') {
            m_Parameter += c;
            return;
        }
        m_Csi = false;
        const int n = qMax(1, m_Parameter.toInt());
        switch (c.unicode()) {
        case u'A':
            m_Row = qMax(0, m_Row - n);
            break;
        case u'B':
            m_Row = qMin(m_Rows - 1, m_Row + n);
            break;
        case u'K':
            if (m_Parameter == QLatin1String("2"))
                m_Screen[m_Row].clear();
            else
                m_Screen[m_Row] = m_Screen[m_Row].left(m_Column);
            break;
        case u'J':
            m_Screen[m_Row] = m_Screen[m_Row].left(m_Column);
            for (int r = m_Row + 1; r < m_Rows; ++r)
                m_Screen[r].clear();
            break;
        default:
            break;
        }
    }

    int m_Rows;
    int m_Columns;
    QStringList m_Screen;
    QStringList m_Scrollback;
    int m_Row = 0;
    int m_Column = 0;
    bool m_Escape = false;
    bool m_Csi = false;
    QString m_Parameter;
};
