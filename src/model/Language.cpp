#include "Language.h"

#include "SystemMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace Language {

namespace {

// Each layer embeds its own English catalog under this prefix.
const char kCatalogDir[] = ":/i18n";

Code g_current = Code::Russian;
std::vector<std::unique_ptr<QTranslator>> g_installed;

void RemoveInstalled()
{
    for (auto& t : g_installed)
        QCoreApplication::removeTranslator(t.get());
    g_installed.clear();
}

bool Load(const QString& file, const QString& dir)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, dir))
        return false;
    QCoreApplication::installTranslator(translator.get());
    g_installed.push_back(std::move(translator));
    return true;
}

} // namespace

QString Name(Code code)
{
    return code == Code::English ? QStringLiteral("en") : QStringLiteral("ru");
}

std::optional<Code> Parse(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("ru"))
        return Code::Russian;
    if (n == QLatin1String("en"))
        return Code::English;
    return std::nullopt;
}

Code FromUiLanguages(const QStringList& uiLanguages)
{
    for (const QString& entry : uiLanguages) {
        // "en", "en-GB", "en_US" and the like.
        const QString lang = entry.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (const auto code = Parse(lang))
            return *code;
    }
    return Code::Russian;
}

Code Choose(const QString& option, const QString& stored, const QStringList& uiLanguages)
{
    if (const auto code = Parse(option))
        return *code;
    if (const auto code = Parse(stored))
        return *code;
    return FromUiLanguages(uiLanguages);
}

bool Install(Code code)
{
    RemoveInstalled();
    g_current = code;
    UseSystemMessages(code);
    bool ok = true;
    if (code == Code::English) {
        const QDir catalogs(QString::fromLatin1(kCatalogDir));
        const QStringList files =
            catalogs.entryList({QStringLiteral("*_en.qm")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            ok = false;
        for (const QString& f : files)
            ok = Load(f, catalogs.path()) && ok;
    } else {
        // Qt's own buttons and file dialogs, where the system has them in Russian;
        // without them they stay in English, which is no error of ours.
        Load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    return ok;
}

Code Current()
{
    return g_current;
}

} // namespace Language
