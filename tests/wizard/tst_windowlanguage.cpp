// The window's texts in both languages, and the language chosen in the
// context menu for the next start.

#include "app/DravoApp.h"
#include "app/WindowSettings.h"
#include "link/DeviceMessages.h"
#include "model/Language.h"
#include "model/ParamRules.h"
#include "support/CliProcess.h"
#include "support/Controls.h"
#include "support/Recorders.h"
#include "support/SimProcess.h"
#include "ui/ChangeMarks.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "wizard/AboutDlg.h"
#include "wizard/DravoDlg.h"
#include "wizard/Page1.h"
#include "wizard/Page2.h"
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
    // Member order matters: app's port pattern is built from dir, and wizard takes app and
    // reporter, so each must exist before the next. Destruction runs backwards, so the window goes
    // first and the folder last.
    QTemporaryDir dir;
    CDravoApp app{CSimProcess::BinDir(), {dir.filePath(QStringLiteral("*"))}};
    CRecordingReporter reporter;
    CDravoDlg wizard{app, reporter};
};

using TextOf = std::function<QString(EmptyRig&)>;

// A window text by name, read from a window made under the installed language.
TextOf Text(const QString& name)
{
    // Each branch returns a function instead of the text, because the name is looked up once,
    // before a language is installed. The caller then runs it against a new rig for each language.
    if (name == QLatin1String("next"))
        return [](EmptyRig& r) { return Control<QPushButton>(r.wizard, "m_btnNext")->text(); };
    if (name == QLatin1String("stage 1"))
        return [](EmptyRig& r) { return Control<CTitlePage>(r.wizard, "m_Title")->Text(); };
    if (name == QLatin1String("retry"))
        return [](EmptyRig& r) { return Control<QPushButton>(r.wizard, "m_btnRetry")->text(); };
    // The dialog is a temporary that is never shown; its title is copied out before it is
    // destroyed.
    if (name == QLatin1String("calibration caption"))
        return [](EmptyRig& r) { return CDlgCalibrDAC(r.app, r.reporter).windowTitle(); };
    if (name == QLatin1String("sensor caption"))
        return [](EmptyRig& r) { return CDlgChangeSensor(r.app).windowTitle(); };
    // Looked up from the window while it is still in stage 1, so page 2's controls must already
    // exist below it by then.
    if (name == QLatin1String("page 2 label"))
        return [](EmptyRig& r) { return Control<QLabel>(r.wizard, "m_stCalCaption")->text(); };
    if (name == QLatin1String("page 2 button"))
        return [](EmptyRig& r) { return Control<QPushButton>(r.wizard, "m_btnCalibrDac")->text(); };
    if (name == QLatin1String("count line"))
        return [](EmptyRig&) { return CChangeMarks::CountText(3); };
    if (name == QLatin1String("menu item"))
        return [](EmptyRig&) { return CAboutDlg::MenuText(); };
    if (name == QLatin1String("DAC unit"))
        return [](EmptyRig& r) { return r.app.UnitOfMode(6); };
    if (name == QLatin1String("message A"))
        return [](EmptyRig&) { return DeviceMessages::OpenFailed(); };
    if (name == QLatin1String("page check"))
        return [](EmptyRig&) { return ParamRules::RangeLimitsText(-50.0f, 1300.5f); };
    // dravo-cli is asked in the language installed here, through --lang.
    if (name == QLatin1String("CLI error"))
        return [](EmptyRig& r) {
            // The command line program is a separate process and does not share the language
            // installed in this one, so it is passed by name.
            const QString lang = Language::Name(Language::Current());
            const CliRun run = RunCli({QStringLiteral("--lang"), lang, QStringLiteral("show"),
                                       r.dir.filePath(QStringLiteral("none.img"))});
            const QString path = r.dir.filePath(QStringLiteral("none.img"));
            // Keeps what stands before the path, which differs from run to run: "Cannot open the
            // image file <path>..." gives "Cannot open the image file ", trailing space included.
            // With another exit status the text becomes e.g. "status 0", so the failed comparison
            // shows it.
            return run.status == 2 ? run.err.section(path, 0, 0)
                                   : QStringLiteral("status %1").arg(run.status);
        };
    // An unknown name gives an empty function, which the caller's QVERIFY(text) turns into a
    // failure instead of a call that throws.
    return {};
}

// Finds the submenu by object name, since its title is translated, and the entry by its text,
// since "Русский" and "English" read the same in either language. Returns null when either is
// absent, so callers check before using it.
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

// Two things are kept apart here: the installed language, which this process uses now, and the
// stored one, which the next start will use. The first test switches only the installed one; the
// second stores a choice through the menu and checks that the window in use does not change.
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
    // An empty root would make QDir mean the current directory, and the settings would land there.
    QVERIFY(!root.isEmpty());
    // QTemporaryDir does not create missing parent folders, so the root has to exist first.
    QVERIFY(QDir().mkpath(root));
    m_Config = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("lang-XXXXXX")));
    QVERIFY(m_Config->isValid());
    // Must come before anything reads or stores a language. The folder is a member because
    // QTemporaryDir deletes it when destroyed, and both tests need it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Config->path()));
}

// Qt Test calls this after each data row and each test, failed ones too. It matters because a row
// that fails in its English run, and the menu test at its end, leave English installed.
void TestWindowLanguage::cleanup()
{
    Language::Install(Language::Code::Russian);
}

// The first column is the key that Text() looks up, so a new row needs a branch there with exactly
// the same name.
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
    QTest::newRow("message A")
        << "message A"
        << QStringLiteral(
               "Ошибка открытия порта!\nПорт либо неисправен, либо занят другим приложением.")
        << "Error opening the port!\nThe port is either faulty or in use by another application.";
    // The limits passed are -50.0f and 1300.5f; the expected text also fixes their format at two
    // decimals in both languages.
    QTest::newRow("page check with its numbers")
        << "page check"
        << QStringLiteral("Значение границ преобразования, для данного типа датчика,\n должно быть "
                          "между -50.00 и 1300.50")
        << "The conversion limits, for this sensor type,\n must be between -50.00 and 1300.50";
    // The expected texts end with a space because the path that follows is cut off.
    QTest::newRow("CLI error") << "CLI error" << QStringLiteral("Невозможно открыть файл образа ")
                               << "Cannot open the image file ";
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
        // Installed before the rig is made, so that the window and its pages are built under this
        // language. A rig shared between runs would carry texts of the previous one.
        QVERIFY(Language::Install(code));
        EmptyRig rig;
        QCOMPARE(text(rig), expected);
    }
}

void TestWindowLanguage::languageMenuKeepsTheNextStart()
{
    QCOMPARE(CWindowSettings().Language(), QString());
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
    QCOMPARE(CWindowSettings().Language(), QStringLiteral("en"));
    // Said in the language in use, which stays until the next start.
    QCOMPARE(Language::Current(), Language::Code::Russian);
    QCOMPARE(rig.reporter.messages.size(), 1);
    QCOMPARE(rig.reporter.messages[0].text,
             QStringLiteral("Язык будет изменён при следующем запуске программы."));
    QCOMPARE(rig.reporter.messages[0].kind, CReporter::Kind::Information);
    QCOMPARE(checked(), QStringList{QStringLiteral("English")});
    QCOMPARE(Control<QPushButton>(rig.wizard, "m_btnNext")->text(), QStringLiteral("Далее >>"));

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
    QCOMPARE(CWindowSettings().Language(), QStringLiteral("ru"));
    QCOMPARE(rig.reporter.messages.size(), 2);
    QCOMPARE(rig.reporter.messages[1].text,
             QStringLiteral("The language will change the next time the program starts."));
    QCOMPARE(checked(), QStringList{QStringLiteral("Русский")});
}

QTEST_MAIN(TestWindowLanguage)
#include "tst_windowlanguage.moc"
