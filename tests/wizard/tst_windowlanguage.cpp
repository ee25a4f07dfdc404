// The window's texts in both languages, and the language chosen in the
// context menu for the next start.

#include "app/DravoApp.h"
#include "model/Language.h"
#include "support/Recorders.h"
#include "support/SimProcess.h"
#include "ui/ChangeMarks.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/Page2.h"
#include "wizard/AboutDlg.h"
#include "wizard/DravoDlg.h"
#include "wizard/Page1.h"
#include "wizard/TitlePage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// An empty port folder: the search finds nothing, the window stays in stage 1.
struct EmptyRig
{
    QTemporaryDir dir;
    CDravoApp app{CSimProcess::BinDir(), {dir.filePath(QStringLiteral("*"))}};
    CRecordingReporter reporter;
    CDravoDlg wizard{app, reporter};
};

using TextOf = std::function<QString(EmptyRig&)>;

// A window text by name, read from a window made under the installed language.
TextOf Text(const QString& name)
{
    if (name == QLatin1String("next"))
        return [](EmptyRig& r) { return r.wizard.m_btnNext->text(); };
    if (name == QLatin1String("stage 1"))
        return [](EmptyRig& r) { return r.wizard.m_Title->Text(); };
    if (name == QLatin1String("retry"))
        return [](EmptyRig& r) { return r.wizard.m_Page1->m_btnRetry->text(); };
    if (name == QLatin1String("calibration caption"))
        return [](EmptyRig& r) { return CDlgCalibrDAC(r.app, r.reporter).windowTitle(); };
    if (name == QLatin1String("sensor caption"))
        return [](EmptyRig& r) { return CDlgChangeSensor(r.app, r.reporter).windowTitle(); };
    if (name == QLatin1String("page 2 label"))
        return [](EmptyRig& r) { return r.wizard.m_Page2->m_stCalCaption->text(); };
    if (name == QLatin1String("page 2 button"))
        return [](EmptyRig& r) { return r.wizard.m_Page2->m_btnCalibrDac->text(); };
    if (name == QLatin1String("count line"))
        return [](EmptyRig&) { return CChangeMarks::CountText(3); };
    if (name == QLatin1String("menu item"))
        return [](EmptyRig&) { return CAboutDlg::MenuText(); };
    if (name == QLatin1String("DAC unit"))
        return [](EmptyRig& r) { return r.app.UnitOfMode(6); };
    return {};
}

QAction* LanguageAction(QMenu& menu, const QString& name)
{
    auto* languages = menu.findChild<QMenu*>(QStringLiteral("languages"));
    if (!languages)
        return nullptr;
    for (QAction* a : languages->actions())
        if (a->text() == name)
            return a;
    return nullptr;
}

} // namespace

class TestWindowLanguage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_Config;

private slots:
    void initTestCase();
    void cleanup();
    void textsInBothLanguages_data();
    void textsInBothLanguages();
    void languageMenuKeepsTheNextStart();
};

void TestWindowLanguage::initTestCase()
{
    // A settings file of this test's own, inside the build tree's: the stored
    // language must reach no other test's program.
    const QString root = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    QVERIFY(!root.isEmpty());
    QVERIFY(QDir().mkpath(root));
    m_Config = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("lang-XXXXXX")));
    QVERIFY(m_Config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Config->path()));
}

void TestWindowLanguage::cleanup()
{
    Language::Install(Language::Code::Russian);
}

void TestWindowLanguage::textsInBothLanguages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");
    QTest::newRow("wizard button") << "next" << QStringLiteral("Далее >>") << "Next >>";
    QTest::newRow("stage header") << "stage 1"
                                  << QStringLiteral("Этап 1\tПодключение прибора и чтение настроек")
                                  << "Stage 1\tConnecting the converter and reading its settings";
    QTest::newRow("page 1 button")
        << "retry" << QStringLiteral("Повторить поиск") << "Search again";
    QTest::newRow("calibration dialog caption")
        << "calibration caption" << QStringLiteral("Калибровка ЦАП") << "DAC calibration";
    QTest::newRow("sensor dialog caption")
        << "sensor caption" << QStringLiteral("Выбор датчика") << "Choose a sensor";
    QTest::newRow("page 2 label") << "page 2 label" << QStringLiteral("Калибровки ЦАП:")
                                  << "DAC calibrations:";
    QTest::newRow("page 2 button")
        << "page 2 button" << QStringLiteral("Калибровка ЦАП...") << "DAC calibration...";
    QTest::newRow("count with its number")
        << "count line" << QStringLiteral("Изменено значений: 3") << "Values changed: 3";
    QTest::newRow("about menu item")
        << "menu item" << QStringLiteral("&О программе Конфигуратор Dravo...")
        << "&About Dravo Configurator...";
    QTest::newRow("output unit") << "DAC unit" << QStringLiteral("мА") << "mA";
}

void TestWindowLanguage::textsInBothLanguages()
{
    QFETCH(QString, name);
    QFETCH(QString, russian);
    QFETCH(QString, english);
    const TextOf text = Text(name);
    QVERIFY(text);
    // Russian, English, and Russian again: switching back leaves nothing behind.
    const std::pair<Language::Code, QString> runs[] = {{Language::Code::Russian, russian},
                                                       {Language::Code::English, english},
                                                       {Language::Code::Russian, russian}};
    for (const auto& [code, expected] : runs) {
        QVERIFY(Language::Install(code));
        EmptyRig rig;
        QCOMPARE(text(rig), expected);
    }
}

void TestWindowLanguage::languageMenuKeepsTheNextStart()
{
    QCOMPARE(Language::Stored(), QString());
    EmptyRig rig;
    const auto checked = [&rig] {
        QMenu menu;
        rig.wizard.FillContextMenu(menu);
        QStringList names;
        for (const QString& name : {QStringLiteral("Русский"), QStringLiteral("English")}) {
            QAction* a = LanguageAction(menu, name);
            if (a && a->isChecked())
                names << name;
        }
        return names;
    };
    // Nothing stored: the language in use is the one the next start gets.
    QCOMPARE(checked(), QStringList{QStringLiteral("Русский")});

    {
        QMenu menu;
        rig.wizard.FillContextMenu(menu);
        QAction* english = LanguageAction(menu, QStringLiteral("English"));
        QVERIFY(english);
        english->trigger();
    }
    QCOMPARE(Language::Stored(), QStringLiteral("en"));
    // Said in the language in use, which stays until the next start.
    QCOMPARE(Language::Current(), Language::Code::Russian);
    QCOMPARE(rig.reporter.messages.size(), 1);
    QCOMPARE(rig.reporter.messages[0].text,
             QStringLiteral("Язык будет изменён при следующем запуске программы."));
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Information);
    QCOMPARE(checked(), QStringList{QStringLiteral("English")});
    QCOMPARE(rig.wizard.m_btnNext->text(), QStringLiteral("Далее >>"));

    // Under English the message is English; Russian can be chosen back.
    QVERIFY(Language::Install(Language::Code::English));
    {
        QMenu menu;
        rig.wizard.FillContextMenu(menu);
        QVERIFY(menu.findChild<QMenu*>(QStringLiteral("languages")));
        QCOMPARE(menu.findChild<QMenu*>(QStringLiteral("languages"))->title(),
                 QStringLiteral("Language"));
        QAction* russian = LanguageAction(menu, QStringLiteral("Русский"));
        QVERIFY(russian);
        russian->trigger();
    }
    QCOMPARE(Language::Stored(), QStringLiteral("ru"));
    QCOMPARE(rig.reporter.messages.size(), 2);
    QCOMPARE(rig.reporter.messages[1].text,
             QStringLiteral("The language will change the next time the program starts."));
    QCOMPARE(checked(), QStringList{QStringLiteral("Русский")});
}

QTEST_MAIN(TestWindowLanguage)
#include "tst_windowlanguage.moc"
