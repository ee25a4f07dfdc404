// Which language the programs pick, and that the built-in catalogs load.

#include "model/Language.h"
#include "startup/CommonOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QtTest>

#include <cerrno>
#include <clocale>
#include <cstring>

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void unknownOptionIsRefused();
    void catalogsSwitchBothWays();
    void chosenBeforeTheParser();
    void systemErrorsFollow_data();
    void systemErrorsFollow();
};

void TestLanguage::choose_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("expected");

    const QStringList en{"en-US", "en"}, ru{"ru-RU", "ru"}, de{"de-DE", "de"};
    QTest::newRow("English locale") << ""
                                    << "" << en << "en";
    QTest::newRow("British English") << ""
                                     << "" << QStringList{"en-GB"} << "en";
    QTest::newRow("Russian locale") << ""
                                    << "" << ru << "ru";
    QTest::newRow("other locale is Russian") << ""
                                             << "" << de << "ru";
    QTest::newRow("C locale is Russian") << ""
                                         << "" << QStringList{"C"} << "ru";
    QTest::newRow("no locale") << ""
                               << "" << QStringList{} << "ru";
    QTest::newRow("English after another language") << ""
                                                    << "" << QStringList{"de-DE", "en-US"} << "en";
    QTest::newRow("stored beats locale") << ""
                                         << "en" << ru << "en";
    QTest::newRow("option beats stored") << "ru"
                                         << "en" << en << "ru";
    QTest::newRow("option in capitals") << "EN"
                                        << "" << ru << "en";
    QTest::newRow("broken stored value is ignored") << ""
                                                    << "fr" << en << "en";
}

void TestLanguage::choose()
{
    QFETCH(QString, option);
    QFETCH(QString, stored);
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, expected);
    QCOMPARE(Language::Name(Language::Choose(option, stored, uiLanguages)), expected);
}

void TestLanguage::unknownOptionIsRefused()
{
    QCommandLineParser parser;
    CommonOptions::Add(parser);
    QVERIFY(parser.parse({"prog", "--lang", "de"}));
    const CResult refused = CommonOptions::ApplyLanguage(parser);
    QVERIFY(!refused);
    QCOMPARE(refused.Message(), QString("--lang: неизвестный язык \"de\" (ожидается ru или en)."));
    QVERIFY(!CommonOptions::ApplyLanguage(QStringLiteral("fr")));
}

void TestLanguage::catalogsSwitchBothWays()
{
    QVERIFY(CommonOptions::ApplyLanguage(QStringLiteral("en")));
    QCOMPARE(Language::Current(), Language::Code::English);
    QCOMPARE(CommonOptions::ApplyLanguage(QStringLiteral("xx")).Message(),
             QString("--lang: unknown language \"xx\" (expected ru or en)."));

    QVERIFY(CommonOptions::ApplyLanguage(QStringLiteral("ru")));
    QCOMPARE(Language::Current(), Language::Code::Russian);
    QCOMPARE(CommonOptions::ApplyLanguage(QStringLiteral("xx")).Message(),
             QString("--lang: неизвестный язык \"xx\" (ожидается ru или en)."));
}

// The language is read before the program's parser is built, from a command
// line that parser will refuse too, so that its error comes in that language.
void TestLanguage::chosenBeforeTheParser()
{
    const QStringList line{"prog", "--bogus", "--lang", "en"};
    QVERIFY(CommonOptions::ChooseLanguage(CommonOptions::Add, line));
    QCOMPARE(Language::Current(), Language::Code::English);
    QCommandLineParser parser;
    CommonOptions::Add(parser);
    QVERIFY(parser.helpText().contains("The language of the messages"));
    QVERIFY(!CommonOptions::ChooseLanguage(CommonOptions::Add, {"prog", "--lang", "de"}));
    QVERIFY(CommonOptions::ChooseLanguage(CommonOptions::Add, {"prog", "--lang", "ru"}));
    QCOMPARE(Language::Current(), Language::Code::Russian);
}

// The C library's texts (strerror: a port's "Permission denied") in the
// language chosen: English too where $LANGUAGE asks for Russian.
void TestLanguage::systemErrorsFollow_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("text");
    QTest::newRow("en") << "en"
                        << "Permission denied";
    QTest::newRow("ru") << "ru"
                        << "Отказано в доступе";
}

void TestLanguage::systemErrorsFollow()
{
    QFETCH(QString, lang);
    QFETCH(QString, text);
    if (lang == QLatin1String("ru")) {
        const locale_t ru = newlocale(LC_MESSAGES_MASK, "ru_RU.UTF-8", locale_t(0));
        if (!ru)
            QSKIP("the locale ru_RU.UTF-8 is not generated (scripts/setup.sh makes it)");
        freelocale(ru);
    }
    const QByteArray was = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "ru");
    QVERIFY(CommonOptions::ApplyLanguage(lang));
    const QString got = QString::fromLocal8Bit(std::strerror(EACCES));
    qputenv("LANGUAGE", was);
    QCOMPARE(got, text);
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
