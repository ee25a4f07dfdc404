/*
 * Turns the text of a database address into its parts and back, refusing what it does not accept
 * with a message for the user. Parse checks the scheme, then looks for a password, then matches
 * the whole form, and only then decodes the percent-encoded parts and checks what they became.
 * Text does the reverse, encoding each part apart so that its result can be parsed again.
 */
#include "PgAddress.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString Expected()
{
    return QCoreApplication::translate("PgAddress",
                                       "ожидается postgresql://[пользователь@]сервер[:порт]/база");
}

CResultOf<CPgAddress> Refused(const QString& text, const QString& why)
{
    return {CPgAddress(), CResult::Failed(QCoreApplication::translate(
                                              "PgAddress", "Неверный адрес базы данных «%1»: %2")
                                              .arg(text, why))};
}

bool HasControl(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

QString Decoded(const QString& part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

QString Encoded(const QString& part, const QByteArray& keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part, keep));
}

} // namespace

bool CPgAddress::Looks(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

CResultOf<CPgAddress> CPgAddress::Parse(const QString& text)
{
    // What the user wrote is shown back without what could be a password.
    static const QRegularExpression secret(QStringLiteral("(://[^:@/]*):[^@/]*@"));
    // Masked before the first check, since each refusal below quotes the address.
    QString shown = text;
    shown.replace(secret, QStringLiteral("\\1:***@"));
    if (!Looks(text))
        return Refused(shown, Expected());
    const QString rest = text.mid(text.indexOf(QLatin1String("://")) + 3);
    const QString authority = rest.section(QLatin1Char('/'), 0, 0);
    // Takes what stands before the last @: for user:word@host that is "user:word", and the colon
    // gives the password away. host:5432 has no @, so this part is empty and the port's colon does
    // no harm.
    if (authority.section(QLatin1Char('@'), 0, -2).contains(QLatin1Char(':')))
        return Refused(shown, QCoreApplication::translate(
                                  "PgAddress", "пароль в адресе не принимается: его берут из "
                                               "~/.pgpass, PGPASSWORD или PGSERVICE"));
    static const QRegularExpression form(QStringLiteral(
        "^(?:([^@/?#]+)@)?(\\[[0-9A-Fa-f:.]+\\]|[^/:?#@\\[\\]]*)(?::([0-9]{1,5}))?/([^/?#]+)$"));
    const QRegularExpressionMatch m = form.match(rest);
    if (!m.hasMatch())
        return Refused(shown, Expected());

    CPgAddress a;
    // Decoded only after the match, so that an encoded slash in a name can't be taken for a
    // separator.
    a.user = Decoded(m.captured(1));
    a.dbname = Decoded(m.captured(4));
    QString host = m.captured(2);
    if (host.startsWith(QLatin1Char('['))) {
        // An IPv6 address is kept without its brackets; Text puts them back on seeing a colon.
        host = host.mid(1, host.size() - 2);
    } else {
        host = Decoded(host);
        static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*)$"));
        if (!host.isEmpty() && !host.startsWith(QLatin1Char('/')) && !name.match(host).hasMatch())
            return Refused(shown,
                           QCoreApplication::translate("PgAddress", "недопустимое имя сервера «%1»")
                               .arg(host));
    }
    a.host = host;
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        // The form allows five digits at most, so toInt can't overflow; 70000 gets this far and is
        // stopped by the range.
        const int port = m.captured(3).toInt();
        if (port < 1 || port > 65535)
            return Refused(shown, QCoreApplication::translate("PgAddress", "порт вне 1..65535: %1")
                                      .arg(m.captured(3)));
        a.port = port;
    }
    // Checked after decoding, as %0A has only now become a line break.
    if (a.dbname.isEmpty() || HasControl(a.dbname) || HasControl(a.user) || HasControl(a.host))
        return Refused(shown, Expected());
    return a;
}

QString CPgAddress::Text() const
{
    // A socket folder /run/postgresql comes out as %2Frun%2Fpostgresql.
    QString host = this->host;
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    else
        host = Encoded(host, ".-");
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += Encoded(user, "._-") + QLatin1Char('@');
    text += host;
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    return text + QLatin1Char('/') + Encoded(dbname, "._-");
}
