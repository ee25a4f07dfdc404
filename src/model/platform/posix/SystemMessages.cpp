#include "model/SystemMessages.h"

#include <clocale>
#include <libintl.h>

// "C", not "C.UTF-8", for English: only under "C" does the C library leave
// $LANGUAGE aside. Russian comes as UTF-8 whatever the character type, since
// Qt reads the C library's texts as UTF-8.
void UseSystemMessages(Language::Code code)
{
    if (code == Language::Code::English) {
        std::setlocale(LC_MESSAGES, "C");
        return;
    }
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8"})
        if (std::setlocale(LC_MESSAGES, name))
            break;
    bind_textdomain_codeset("libc", "UTF-8");
}
