#include "PgAddress.h"

#include "model/SystemPlaces.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString Expected()
{
    return QCoreApplication::translate("PgAddress",
                                       "ожидается postgresql://[пользователь@]сервер[:порт]/база");
}

QString NoPassword()
{
    return QCoreApplication::translate("PgAddress", "пароль в адресе не принимается: его берут из "
                                                    "%1, PGPASSWORD или PGSERVICE")
        .arg(SystemPlaces::PasswordFile());
}

CResultOf<CPgAddress> Refused(const QString& text, const QString& why)
{
    return {CPgAddress(), CResult::Failed(QCoreApplication::translate(
                                              "PgAddress", "Неверный адрес базы данных «%1»: %2")
                                              .arg(CPgAddress::Masked(text), why))};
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

bool IsUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// The keys that hold a secret, wherever libpq takes them.
bool IsSecretKey(const QString& key)
{
    return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("sslpassword"), Qt::CaseInsensitive) == 0;
}

// Where the user part of a URI ends: its last "@" before the parameters, so
// that a password holding "/" or "@" counts whole as the password.
qsizetype UserPartEnd(const QString& text, qsizetype from)
{
    const qsizetype query = text.indexOf(QLatin1Char('?'), from);
    const qsizetype at = (query < 0 ? text : text.left(query)).lastIndexOf(QLatin1Char('@'));
    return at >= from ? at : -1;
}

// libpq's key/value form: key = value pairs apart by white space, a value in
// single quotes with \' and \\ inside. Empty when `text` is not of that form.
QList<QPair<QString, QString>> KeyValues(const QString& text, bool& ok)
{
    QList<QPair<QString, QString>> pairs;
    ok = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skip = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    skip();
    while (i < n) {
        const qsizetype keyStart = i;
        while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_')))
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        skip();
        if (key.isEmpty() || i >= n || text[i] != QLatin1Char('='))
            return {};
        ++i;
        skip();
        QString value;
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed)
                return {};
        } else {
            while (i < n && !text[i].isSpace()) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text[i++];
            }
        }
        pairs.append({key, value});
        skip();
    }
    ok = !pairs.isEmpty();
    return pairs;
}

bool ValidHost(const QString& host)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*)$"));
    static const QRegularExpression ip6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return host.isEmpty() || host.startsWith(QLatin1Char('/')) || name.match(host).hasMatch() ||
           (host.contains(QLatin1Char(':')) && ip6.match(host).hasMatch());
}

CResultOf<CPgAddress> Checked(const QString& text, CPgAddress a)
{
    if (!ValidHost(a.host))
        return Refused(
            text,
            QCoreApplication::translate("PgAddress", "недопустимое имя сервера «%1»").arg(a.host));
    if (a.dbname.isEmpty() || HasControl(a.dbname) || HasControl(a.user) || HasControl(a.host))
        return Refused(text, Expected());
    return a;
}

CResultOf<int> ParsePort(const QString& port)
{
    bool number = false;
    const int value = port.toInt(&number);
    if (!number || value < 1 || value > 65535 || port.size() > 5)
        return {-1,
                CResult::Failed(
                    QCoreApplication::translate("PgAddress", "порт вне 1..65535: %1").arg(port))};
    return value;
}

CResultOf<CPgAddress> ParseKeyValues(const QString& text)
{
    bool ok = false;
    const QList<QPair<QString, QString>> pairs = KeyValues(text, ok);
    if (!ok)
        return Refused(text, Expected());
    for (const auto& [key, value] : pairs)
        if (IsSecretKey(key))
            return Refused(text, NoPassword());
    CPgAddress a;
    for (const auto& [key, value] : pairs) {
        if (key == QLatin1String("host")) {
            a.host = value;
        } else if (key == QLatin1String("dbname")) {
            a.dbname = value;
        } else if (key == QLatin1String("user")) {
            a.user = value;
        } else if (key == QLatin1String("port")) {
            const CResultOf<int> port = ParsePort(value);
            if (!port)
                return Refused(text, port.Message());
            a.port = port.Value();
        } else {
            return Refused(text, Expected());
        }
    }
    return Checked(text, a);
}

CResultOf<CPgAddress> ParseUri(const QString& text)
{
    const qsizetype from = text.indexOf(QLatin1String("://")) + 3;
    // A password anywhere libpq would take one: in the user part (up to its
    // last "@"), or as a parameter.
    const qsizetype userEnd = UserPartEnd(text, from);
    if (userEnd >= 0 && text.mid(from, userEnd - from).contains(QLatin1Char(':')))
        return Refused(text, NoPassword());
    const qsizetype query = text.indexOf(QLatin1Char('?'), from);
    if (query >= 0) {
        for (const QString& param : text.mid(query + 1).split(QLatin1Char('&')))
            if (IsSecretKey(Decoded(param.section(QLatin1Char('='), 0, 0))))
                return Refused(text, NoPassword());
    }
    const QString rest = text.mid(from);
    static const QRegularExpression form(QStringLiteral(
        "^(?:([^@/?#]+)@)?(\\[[0-9A-Fa-f:.]+\\]|[^/:?#@\\[\\]]*)(?::([0-9]{1,5}))?/([^/?#]+)$"));
    const QRegularExpressionMatch m = form.match(rest);
    if (!m.hasMatch())
        return Refused(text, Expected());

    CPgAddress a;
    a.user = Decoded(m.captured(1));
    a.dbname = Decoded(m.captured(4));
    const QString host = m.captured(2);
    a.host = host.startsWith(QLatin1Char('[')) ? host.mid(1, host.size() - 2) : Decoded(host);
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        const CResultOf<int> port = ParsePort(m.captured(3));
        if (!port)
            return Refused(text, port.Message());
        a.port = port.Value();
    }
    return Checked(text, a);
}

} // namespace

bool CPgAddress::Looks(const QString& text)
{
    if (IsUri(text))
        return true;
    // A key of libpq's own before an "=": what no folder's name starts with.
    static const QRegularExpression key(QStringLiteral(
        "^\\s*(host|hostaddr|port|dbname|user|password|passfile|service|sslmode|sslpassword|"
        "connect_timeout|options|application_name)\\s*="));
    return key.match(text).hasMatch();
}

QString CPgAddress::Masked(const QString& text)
{
    QString shown = text;
    if (IsUri(shown)) {
        const qsizetype from = shown.indexOf(QLatin1String("://")) + 3;
        const qsizetype userEnd = UserPartEnd(shown, from);
        if (userEnd >= 0) {
            const qsizetype colon = shown.indexOf(QLatin1Char(':'), from);
            if (colon >= 0 && colon < userEnd)
                shown.replace(colon + 1, userEnd - colon - 1, QStringLiteral("***"));
        }
        static const QRegularExpression param(QStringLiteral("([?&](?:ssl)?password=)[^&#]*"),
                                              QRegularExpression::CaseInsensitiveOption);
        shown.replace(param, QStringLiteral("\\1***"));
        return shown;
    }
    static const QRegularExpression pair(
        QStringLiteral("(\\b(?:ssl)?password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|\\S*)"),
        QRegularExpression::CaseInsensitiveOption);
    shown.replace(pair, QStringLiteral("\\1***"));
    return shown;
}

CResultOf<CPgAddress> CPgAddress::Parse(const QString& text)
{
    if (IsUri(text))
        return ParseUri(text);
    if (Looks(text))
        return ParseKeyValues(text);
    return Refused(text, Expected());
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
