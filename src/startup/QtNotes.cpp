#include "QtNotes.h"

#include <QString>
#include <QtGlobal>

namespace QtNotes {

namespace {

QtMessageHandler s_Previous = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The runtime folder's notes: not set, or not the user's own; Qt then
    // takes a folder of its own, which is all this program needs.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: ")) &&
        (message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
         message.contains(QLatin1String("runtime directory"))))
        return;
    if (s_Previous)
        s_Previous(type, context, message);
}

} // namespace

void Quieten()
{
    if (!s_Previous)
        s_Previous = qInstallMessageHandler(Filter);
}

} // namespace QtNotes
