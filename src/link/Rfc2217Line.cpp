#include "Rfc2217Line.h"

#include <QCoreApplication>

#include <gensio/gensio.h>
#include <gensio/gensio_os_funcs.h>
#include <gensio/sergensio.h>

#include <cerrno>
#include <tuple>

namespace Rfc2217Line {

namespace {

void OnAnswer(sergensio*, int err, unsigned int value, void* data)
{
    auto* setting = static_cast<Setting*>(data);
    setting->err = err;
    setting->got = value;
    gensio_os_funcs_wake(setting->loop.o, setting->loop.waiter);
}

QString GensioError(int err)
{
    return QString::fromUtf8(gensio_err_to_str(err));
}

} // namespace

QString Describe(Item item, unsigned value)
{
    switch (item) {
    case Item::Baud:
        return QCoreApplication::translate("NetPort", "скорость %1 бод").arg(value);
    case Item::DataSize:
        return QCoreApplication::translate("NetPort", "бит данных: %1").arg(value);
    case Item::Parity:
        switch (value) {
        case SERGENSIO_PARITY_NONE:
            return QCoreApplication::translate("NetPort", "без чётности");
        case SERGENSIO_PARITY_ODD:
            return QCoreApplication::translate("NetPort", "чётность: нечёт");
        case SERGENSIO_PARITY_EVEN:
            return QCoreApplication::translate("NetPort", "чётность: чёт");
        case SERGENSIO_PARITY_MARK:
            return QCoreApplication::translate("NetPort", "чётность: маркер");
        case SERGENSIO_PARITY_SPACE:
            return QCoreApplication::translate("NetPort", "чётность: пробел");
        default:
            return QCoreApplication::translate("NetPort", "чётность: %1").arg(value);
        }
    case Item::StopBits:
        // RFC 2217 numbers 1.5 stop bits as 3.
        return value == 3 ? QCoreApplication::translate("NetPort", "стоп-битов: 1,5")
                          : QCoreApplication::translate("NetPort", "стоп-битов: %1").arg(value);
    case Item::FlowControl:
        switch (value) {
        case SERGENSIO_FLOWCONTROL_NONE:
            return QCoreApplication::translate("NetPort", "без управления потоком");
        case SERGENSIO_FLOWCONTROL_XON_XOFF:
            return QCoreApplication::translate("NetPort", "управление потоком XON/XOFF");
        case SERGENSIO_FLOWCONTROL_RTS_CTS:
            return QCoreApplication::translate("NetPort", "управление потоком RTS/CTS");
        default:
            return QCoreApplication::translate("NetPort", "управление потоком: %1").arg(value);
        }
    }
    return QString();
}

void Ask(sergensio* sio, const GensioLoop& loop, Settings& line)
{
    using SetFn = int (*)(sergensio*, unsigned, sergensio_done, void*);
    const std::array<std::tuple<Item, unsigned, SetFn>, 5> wanted{{
        {Item::Baud, 9600, sergensio_baud},
        {Item::DataSize, 8, sergensio_datasize},
        {Item::Parity, SERGENSIO_PARITY_NONE, sergensio_parity},
        {Item::StopBits, 2, sergensio_stopbits},
        {Item::FlowControl, SERGENSIO_FLOWCONTROL_NONE, sergensio_flowcontrol},
    }};
    for (size_t i = 0; i < wanted.size(); ++i) {
        Setting& s = line[i];
        s.loop = loop;
        s.item = std::get<0>(wanted[i]);
        s.asked = std::get<1>(wanted[i]);
        s.sent = sio ? std::get<2>(wanted[i])(sio, s.asked, OnAnswer, &s) : GE_NOTSUP;
    }
}

bool Answered(const Settings& line)
{
    for (const Setting& s : line)
        if (s.sent == 0 && s.err == kGensioPending)
            return false;
    return true;
}

std::optional<QString> Refusal(const Settings& line)
{
    for (const Setting& s : line) {
        const QString what = Describe(s.item, s.asked);
        if (s.sent == GE_NOTSUP)
            return QCoreApplication::translate(
                       "NetPort", "%1: сервер не предлагает настройку порта (RFC 2217)")
                .arg(what);
        if (s.sent != 0)
            return QStringLiteral("%1: %2").arg(what, GensioError(s.sent));
        if (s.err == kGensioPending || s.err == GE_TIMEDOUT || s.err == ETIMEDOUT)
            return QCoreApplication::translate("NetPort", "%1: сервер не ответил").arg(what);
        if (s.err != 0)
            return QStringLiteral("%1: %2").arg(what, GensioError(s.err));
        if (s.got != s.asked)
            return QCoreApplication::translate("NetPort", "%1 (сервер ответил: %2)")
                .arg(what, Describe(s.item, s.got));
    }
    return std::nullopt;
}

} // namespace Rfc2217Line
