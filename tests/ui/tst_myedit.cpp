/*
 * Checks which typed characters the number edit lets into its text and where the caret stands
 * afterwards. Typing admits digits, a minus at the very start and one decimal separator, point or
 * comma; other characters are dropped without a trace. The filter works on key presses alone, so
 * text that is set by the program or pasted gets in unchanged, and whoever reads the field still
 * has to check it. Characters are sent one at a time by TypeChar, because each is judged against
 * the text and caret left by the one before.
 */
#include "UiFixture.h"
#include "ui/MyEdit.h"

#include <QClipboard>
#include <QTest>

class TestMyEdit : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void droppedSeparatorDrawsNoSecondCaret_data();
    void droppedSeparatorDrawsNoSecondCaret();
    void controlCharactersDropped_data();
    void controlCharactersDropped();
    void pasteAndProgramTextNotFiltered();
    void deleteAndArrowsWork();
};

// Each row gives the text and caret before typing, the characters typed, and the text and caret
// expected after the last of them.
void TestMyEdit::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("cursorAfter");

    QTest::newRow("minus into empty") << "" << 0 << "-"
                                      << "-" << 1;
    QTest::newRow("second minus") << "" << 0 << "--"
                                  << "-" << 1;
    QTest::newRow("minus before 5") << "5" << 0 << "-"
                                    << "-5" << 1;
    QTest::newRow("minus after 5") << "5" << 1 << "-"
                                   << "5" << 1;
    // The caret is at the start, where a minus could go, but the text already has one, so it is
    // dropped and the caret does not move.
    QTest::newRow("minus on -5 at start") << "-5" << 0 << "-"
                                          << "-5" << 0;
    QTest::newRow("point after 12") << "12" << 2 << "."
                                    << "12." << 3;
    QTest::newRow("second point") << "12" << 2 << ".."
                                  << "12." << 3;
    QTest::newRow("point into empty") << "" << 0 << "."
                                      << "." << 1;
    // The point is refused because 1.5 has one already, and the 7 then goes in at position 3,
    // giving 1.57 with the caret at 4.
    QTest::newRow("1.5 point dropped, digit at insertion point") << "1.5" << 3 << ".7"
                                                                 << "1.57" << 4;
    // Exponents and plus signs are not accepted, so neither form of the letter e gets in.
    QTest::newRow("e plus blank") << "1" << 1 << "e+ E"
                                  << "1" << 1;
    // The Russian layout's numpad types a comma: the same separator as a point.
    QTest::newRow("0,5 typed") << "" << 0 << "0,5"
                               << "0,5" << 3;
    QTest::newRow("12,5 typed") << "" << 0 << "12,5"
                                << "12,5" << 4;
    QTest::newRow("second comma") << "12" << 2 << ",,"
                                  << "12," << 3;
    // Point and comma count as the same separator: once either is present, the other is refused as
    // well.
    QTest::newRow("comma after point") << "1.5" << 3 << ","
                                       << "1.5" << 3;
    QTest::newRow("point after comma") << "1,5" << 1 << "."
                                       << "1,5" << 1;
    QTest::newRow("comma before 1") << "1" << 0 << ","
                                    << ",1" << 1;
    // On the Russian layout two of these letters share their keys with the comma and the point;
    // what counts is the character, not the key.
    QTest::newRow("cyrillic") << "1" << 1 << QStringLiteral("жБю") << "1" << 1;
    QTest::newRow("digits anywhere") << "15" << 1 << "234"
                                     << "12345" << 4;
    // TypeChar sends this as the Backspace key. It has to get through the filter although its text
    // is a control character.
    QTest::newRow("backspace") << "123" << 3 << "\b"
                               << "12" << 2;
    QTest::newRow("backspace at start") << "123" << 0 << "\b"
                                        << "123" << 0;
    QTest::newRow("full number") << "" << 0 << "-12.5"
                                 << "-12.5" << 5;
}

void TestMyEdit::filter()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(int, cursorAfter);

    CMyEdit edit;
    edit.setText(text);
    // setText leaves the caret at the end, so the position has to be set after the text.
    edit.setCursorPosition(cursor);
    TypeText(&edit, typed);
    QCOMPARE(edit.text(), result);
    QCOMPARE(edit.cursorPosition(), cursorAfter);
}

// A dropped separator leaves the field as it was, caret included: the only
// caret drawn is the edit's own, at the insertion point.
void TestMyEdit::droppedSeparatorDrawsNoSecondCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QChar>("typed");
    QTest::newRow("1.5, point at the end") << "1.5" << 3 << QChar(u'.');
    QTest::newRow("1,5, point at the end") << "1,5" << 3 << QChar(u'.');
    QTest::newRow("12., comma at the start") << "12." << 0 << QChar(u',');
}

void TestMyEdit::droppedSeparatorDrawsNoSecondCaret()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QChar, typed);
    // A caret that does not blink, so that two pictures can be compared.
    const int flash = QApplication::cursorFlashTime();
    // The flash time belongs to the whole application, so the old value is kept and put back
    // below.
    QApplication::setCursorFlashTime(0);
    CMyEdit edit;
    edit.resize(120, 24);
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    // The caret is painted only in a focused edit of an active window; without this wait the two
    // pictures could match merely because neither shows one.
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setText(text);
    edit.setCursorPosition(cursor);
    const QImage before = edit.grab().toImage();
    TypeChar(&edit, typed);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.cursorPosition(), cursor);
    const QImage after = edit.grab().toImage();
    // Restored ahead of the comparison, because a failing QVERIFY leaves the function at once.
    QApplication::setCursorFlashTime(flash);
    QVERIFY(after == before);
    // The next digit goes to the insertion point.
    TypeChar(&edit, u'7');
    // For 1.5 with the caret at 3 this gives 1.57, and for 12. with the caret at 0 it gives 712.
    QCOMPARE(edit.text(), text.left(cursor) + QLatin1Char('7') + text.mid(cursor));
}

void TestMyEdit::controlCharactersDropped_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+C") << int(Qt::Key_C);
    QTest::newRow("Ctrl+X") << int(Qt::Key_X);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V);
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A);
}

void TestMyEdit::controlCharactersDropped()
{
    QFETCH(int, key);
    QApplication::clipboard()->setText(QStringLiteral("99"));
    CMyEdit edit;
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    TypeChar(&edit, u'3'); // something to undo
    edit.setSelection(0, 1);
    QTest::keyClick(&edit, Qt::Key(key), Qt::ControlModifier);
    // Each shortcut, if it worked, would show in one of these checks: copy and cut would put 1 on
    // the clipboard, paste would make the text 9923, undo would take back the 3, and select all
    // would widen the selection to 123.
    QCOMPARE(edit.text(), QStringLiteral("123"));
    QCOMPARE(edit.selectedText(), QStringLiteral("1"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("99"));
}

void TestMyEdit::pasteAndProgramTextNotFiltered()
{
    CMyEdit edit;
    edit.setText(QStringLiteral("x,1e5"));
    QCOMPARE(edit.text(), QStringLiteral("x,1e5"));

    QApplication::clipboard()->setText(QStringLiteral("nan"));
    edit.clear();
    // Shift+Insert is the keyboard's way to paste here, since Ctrl+V is dropped by the filter.
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(edit.text(), QStringLiteral("nan"));
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("nannan"));
}

void TestMyEdit::deleteAndArrowsWork()
{
    CMyEdit edit;
    edit.setText(QStringLiteral("123"));
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("23"));
    QTest::keyClick(&edit, Qt::Key_Right);
    QCOMPARE(edit.cursorPosition(), 1);
    QTest::keyClick(&edit, Qt::Key_End);
    TypeChar(&edit, u'-');
    // The caret is behind the 3, so the minus is refused; after Home the same key is accepted.
    // This shows that the navigation keys move the position the filter goes by.
    QCOMPARE(edit.text(), QStringLiteral("23"));
    QTest::keyClick(&edit, Qt::Key_Home);
    TypeChar(&edit, u'-');
    QCOMPARE(edit.text(), QStringLiteral("-23"));
}

QTEST_MAIN(TestMyEdit)
#include "tst_myedit.moc"
