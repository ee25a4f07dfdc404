#include "SystemErrorText.h"

#include "model/Language.h"

#include <windows.h>

QString SystemErrorText(unsigned long error)
{
    const WORD wanted = Language::Current() == Language::Code::English
                            ? MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)
                            : MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
    wchar_t* text = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageW(flags, nullptr, error, wanted, reinterpret_cast<wchar_t*>(&text), 0,
                             nullptr);
    // A Windows without that language's messages: the user's own.
    if (n == 0)
        n = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString result = n ? QString::fromWCharArray(text, int(n)).simplified()
                       : QStringLiteral("error %1").arg(error);
    if (text)
        LocalFree(text);
    while (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    return result;
}
